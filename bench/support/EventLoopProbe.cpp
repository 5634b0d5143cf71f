/*
 * A repeating timer records the largest gap between its turns, and asking for the result also
 * counts the gap still open, which no turn has ended yet.
 */
#include "EventLoopProbe.h"

#include <algorithm>

EventLoopProbe::EventLoopProbe()
{
    m_turns.setTimerType(Qt::PreciseTimer);
    m_turns.setInterval(1);
    QObject::connect(&m_turns, &QTimer::timeout, [this] {
        m_longestNs = std::max(m_longestNs, m_sinceTurn.nsecsElapsed());
        m_sinceTurn.restart();
    });
    restart();
    m_turns.start();
}

void EventLoopProbe::restart()
{
    m_longestNs = 0;
    m_sinceTurn.start();
}

double EventLoopProbe::longestStepMs() const
{
    return std::max(m_longestNs, m_sinceTurn.nsecsElapsed()) / 1e6;
}
