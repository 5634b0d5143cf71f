#ifndef STATUSNOTICE_H
#define STATUSNOTICE_H

#include "widgets/WrappingLabel.h"

// A notice that takes the free width of a status bar and wraps there. A
// status bar gives its items the height of their size hints, and a wrapping
// label's own guess wraps at a width of its choosing: several lines' height
// for a text that fits one. Once laid out, this one asks for the width it
// was given and the height its text takes there.
class StatusNotice : public WrappingLabel
{
    Q_OBJECT

public:
    explicit StatusNotice(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

#endif
