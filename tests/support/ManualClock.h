#ifndef MANUALCLOCK_H
#define MANUALCLOCK_H

#include "acquisition/Clock.h"

// A clock that stands still between the readings a test sets, so that a
// result compared to the millisecond cannot depend on how busy the machine is.
class ManualClock : public Clock
{
public:
    ManualClock();

    // Always the same reading: the clock moves only through setReference().
    qint64 elapsed() const override;
};

#endif
