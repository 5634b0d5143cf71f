#include "roasting/RangeTimerDisplay.h"

#include "acquisition/RangeTimer.h"

RangeTimerDisplay::RangeTimerDisplay(RangeTimer* timer)
{
    // The text holds the range's name from the settings: never markup.
    setTextFormat(Qt::PlainText);
    // A display made after the timer's text settled (a second roasting
    // window) would otherwise stay blank until the next change.
    setText(timer->text());
    setActive(timer->active());
    connect(timer, &RangeTimer::textChanged, this, &QLabel::setText);
    connect(timer, &RangeTimer::activeChanged, this, &RangeTimerDisplay::setActive);
}

void RangeTimerDisplay::setActive(bool active)
{
    QFont boldOrNot = font();
    boldOrNot.setWeight(active ? QFont::Bold : QFont::Normal);
    setFont(boldOrNot);
}
