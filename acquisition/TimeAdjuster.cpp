/*
 * Caches each reading, running or not, so that start() can emit one immediately.
 */
#include "acquisition/TimeAdjuster.h"

TimeAdjuster::TimeAdjuster() = default;

void TimeAdjuster::input(Measurement measurement)
{
    m_last = measurement;
    m_hasLast = true;
    if (m_running) {
        // Started at 5000, a reading at 5250 goes out at 250.
        emit newData(Measurement{measurement.time - m_startTime, measurement.value});
    }
}

void TimeAdjuster::start(qlonglong time)
{
    m_startTime = time;
    m_running = true;
    if (m_hasLast) {
        emit newData(Measurement{0, m_last.value});
    }
}

void TimeAdjuster::stop()
{
    // The last value stays for the next start.
    m_running = false;
}

void TimeAdjuster::forget()
{
    m_hasLast = false;
}
