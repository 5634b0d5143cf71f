/*
 * Gives Clock a null pointer and reports zero elapsed time.
 */
#include "ManualClock.h"

ManualClock::ManualClock()
    : Clock(nullptr)
{
}

qint64 ManualClock::elapsed() const
{
    return 0;
}
