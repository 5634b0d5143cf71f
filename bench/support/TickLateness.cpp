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
    QObject::disconnect(m_connection);
}

void TickLateness::restart()
{
    if (!m_grids.isEmpty()) {
        Grid grid = m_grids.last();
        grid.offsets.clear();
        m_grids = {grid};
    }
    m_skipped = 0;
}

void TickLateness::tick(qint64 at)
{
    if (m_grids.isEmpty()) {
        m_grids.append({at, 0, 0, {}});
    }
    Grid& grid = m_grids.last();
    // Where the tick stands against the grid's start: 0 on time.
    const qint64 offset = at - (grid.start + grid.ticks * m_intervalMs);
    grid.earliest = grid.ticks == 0 ? offset : std::min(grid.earliest, offset);
    const qint64 late = offset - grid.earliest;
    grid.offsets.append(offset);
    ++grid.ticks;
    if (late > m_intervalMs) {
        m_skipped += int(late / m_intervalMs);
        m_grids.append({at + m_intervalMs, 0, 0, {}});
    }
}

int TickLateness::ticks() const
{
    int count = 0;
    for (const Grid& grid : m_grids) {
        count += int(grid.offsets.size());
    }
    return count;
}

int TickLateness::skipped() const
{
    return m_skipped;
}

double TickLateness::quantile(double q) const
{
    QList<qint64> lateness;
    for (const Grid& grid : m_grids) {
        for (qint64 offset : grid.offsets) {
            lateness.append(offset - grid.earliest);
        }
    }
    if (lateness.isEmpty()) {
        return 0;
    }
    std::sort(lateness.begin(), lateness.end());
    const auto index = qsizetype(std::ceil(q * double(lateness.size()))) - 1;
    return double(lateness.at(std::clamp<qsizetype>(index, 0, lateness.size() - 1)));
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
