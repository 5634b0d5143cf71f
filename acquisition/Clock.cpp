/*
 * Measures time as a shared timer's elapsed milliseconds less a reference of its own, so resetting
 * one clock leaves others on that timer alone.
 */
#include "acquisition/Clock.h"

#include <QElapsedTimer>

Clock::Clock(QElapsedTimer* timer)
    : m_timer(timer)
{
}

qint64 Clock::reset()
{
    m_reference = elapsed();
    return m_reference;
}

void Clock::setReference(qint64 reference)
{
    m_reference = reference;
}

qint64 Clock::reference() const
{
    return m_reference;
}

qint64 Clock::elapsed() const
{
    return m_timer->elapsed();
}

qint64 Clock::current() const
{
    return elapsed() - m_reference;
}

Clock* Clock::newClock() const
{
    // The new clock shares the timer but starts with reference 0; the caller owns it.
    return new Clock(m_timer);
}
