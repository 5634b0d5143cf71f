#ifndef READINGPACE_H
#define READINGPACE_H

#include <QtGlobal>

#include <array>

// How often a channel reports: the median of the intervals between its
// latest readings. A single gap (a sensor that dropped out for a while)
// does not change it; a source that settles on another pace does within a
// few readings.
class ReadingPace
{
public:
    // A reading at this time; times that do not advance are not counted.
    void record(qint64 time);
    // The recent interval in milliseconds, 0 before two readings came in.
    qint64 recentInterval() const;

private:
    static constexpr int IntervalCount = 5;

    std::array<qint64, IntervalCount> m_intervals{};
    int m_recorded = 0;
    int m_next = 0;
    qint64 m_lastTime = 0;
    bool m_hasReading = false;
    qint64 m_median = 0;
};

#endif
