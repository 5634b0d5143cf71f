/*
 * Compares each tick with a due time that advances by the interval, and keeps the lateness for
 * quantiles worked out on request. The first tick only sets the grid and is not counted.
 */
#include "TickLateness.h"

#include "roasting/Roaster.h"

#include <algorithm>
#include <cmath>

TickLateness::TickLateness(Roaster* roaster, qint64 intervalMs)
    : m_intervalMs(intervalMs)
{
    m_connection = QObject::connect(roaster, &Roaster::tick, [this](qlonglong at) { tick(at); });
}

TickLateness::~TickLateness()
{
    // The connection has no receiver object to end it, and its lambda holds this.
    QObject::disconnect(m_connection);
}

void TickLateness::restart()
{
    m_lateness.clear();
    m_skipped = 0;
}

void TickLateness::tick(qint64 at)
{
    if (m_due >= 0) {
        const qint64 late = at - m_due;
        m_lateness.append(std::max<qint64>(0, late));
        // With an interval of 250 and a tick due at 1000, one at 1600 is 600 late: two are skipped
        // and the next is due at 1850.
        if (late >= m_intervalMs) {
            m_skipped += int(late / m_intervalMs);
            m_due = at;
        }
    } else {
        m_due = at;
    }
    m_due += m_intervalMs;
}

int TickLateness::ticks() const
{
    return int(m_lateness.size());
}

int TickLateness::skipped() const
{
    return m_skipped;
}

double TickLateness::quantile(double q) const
{
    if (m_lateness.isEmpty()) {
        return 0;
    }
    QList<qint64> sorted = m_lateness;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the median of five values is ceil(2.5) - 1, index 2.
    const auto index = qsizetype(std::ceil(q * double(sorted.size()))) - 1;
    return double(sorted.at(std::clamp<qsizetype>(index, 0, sorted.size() - 1)));
}

double TickLateness::medianMs() const
{
    return quantile(0.5);
}

double TickLateness::p90Ms() const
{
    return quantile(0.9);
}

double TickLateness::maxMs() const
{
    return quantile(1.0);
}
