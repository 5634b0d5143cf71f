#include "acquisition/ReadingPace.h"

#include <algorithm>

void ReadingPace::record(qint64 time)
{
    if (m_hasReading && time > m_lastTime) {
        m_intervals[m_next] = time - m_lastTime;
        m_next = (m_next + 1) % IntervalCount;
        m_recorded = std::min(m_recorded + 1, IntervalCount);
        // Of an even count the lower middle, so that one long gap among
        // two intervals does not pass for the pace.
        std::array<qint64, IntervalCount> sorted = m_intervals;
        const auto end = sorted.begin() + m_recorded;
        const auto middle = sorted.begin() + (m_recorded - 1) / 2;
        std::nth_element(sorted.begin(), middle, end);
        m_median = *middle;
    }
    if (!m_hasReading || time > m_lastTime) {
        m_lastTime = time;
        m_hasReading = true;
    }
}

qint64 ReadingPace::recentInterval() const
{
    return m_median;
}
