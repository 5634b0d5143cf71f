#ifndef RANGETIMERDISPLAY_H
#define RANGETIMERDISPLAY_H

#include <QLabel>

class RangeTimer;

// The text of one range timer, bold while its range runs.
class RangeTimerDisplay : public QLabel
{
    Q_OBJECT

public:
    explicit RangeTimerDisplay(RangeTimer* timer);

public slots:
    void setActive(bool active);
};

#endif
