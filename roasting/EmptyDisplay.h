#ifndef EMPTYDISPLAY_H
#define EMPTYDISPLAY_H

#include <QWidget>

// Placeholder at the ends of the indicator row: its strips continue the title
// and rate strips of the indicators beside it.
class EmptyDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyDisplay(QWidget* parent = nullptr);
};

#endif
