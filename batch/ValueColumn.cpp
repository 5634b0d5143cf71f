#include "batch/ValueColumn.h"

ValueColumn::ValueColumn(const QString& name)
    : BatchColumn(name)
{
    connect(this, &BatchColumn::importingChanged, this, &ValueColumn::importStateChanged);
}

// A hand-written bisection rather than std::lower_bound: a hostile roast log
// can leave the list out of order, and this stays well defined even then.
qsizetype ValueColumn::lowerBound(qint64 time) const
{
    qsizetype low = 0;
    qsizetype high = m_measurements.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (m_measurements.at(middle).time < time) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

ValueColumn::Walk::Walk(const ValueColumn& column)
    : m_column(&column)
    , m_begin(column.m_measurements.constData())
    , m_end(m_begin + column.m_measurements.size())
{
}

bool ValueColumn::Walk::at(qint64 time, double& value)
{
    // Walking relies on times in order; a column out of order is asked.
    if (!m_column->m_ordered) {
        const QVariant found = m_column->ValueColumn::value(time);
        value = found.toDouble();
        return found.isValid();
    }
    // value(t) is the reading at t, or the interpolation between the last
    // one before t and the first one after; nothing before the first
    // reading or after the last.
    if (!m_started) {
        m_after = m_begin + m_column->lowerBound(time);
        m_started = true;
    }
    while (m_after != m_end && m_after->time < time)
        ++m_after;
    m_beyondEnd = m_after == m_end;
    if (m_beyondEnd)
        return false;
    if (m_after->time == time) {
        value = m_after->value;
        return true;
    }
    if (m_after == m_begin)
        return false;
    value = interpolate(*(m_after - 1), *m_after, time);
    return true;
}

QVariant ValueColumn::value(qint64 time) const
{
    const qsizetype index = lowerBound(time);
    if (index >= m_measurements.size()) {
        return QVariant();
    }
    const Measurement& after = m_measurements.at(index);
    if (after.time == time) {
        return after.value;
    }
    if (index == 0) {
        return QVariant();
    }
    return interpolate(m_measurements.at(index - 1), after, time);
}

qint64 ValueColumn::maxTime() const
{
    return m_measurements.isEmpty() ? 0 : m_measurements.constLast().time;
}

SeriesType ValueColumn::type() const
{
    return m_type;
}

QList<Measurement> ValueColumn::measurements() const
{
    return m_measurements;
}

// The answer is that of stepping one millisecond at a time from `time`,
// taking each step's value from value(): the first millisecond whose value
// reaches the threshold while the one before lies below it, or the last time.
// Stepping through a long profile that never crosses takes seconds, so the
// millisecond steps between two measurements are taken at once: there the
// interpolation is monotonic, a falling or flat stretch cannot rise through
// the threshold, and in a rising one the first millisecond at or above it is
// found by bisection.
qint64 ValueColumn::findRisingThreshold(double threshold, qint64 time) const
{
    const qint64 last = maxTime();
    // Without measurements every value reads as 0 and nothing rises.
    if (m_measurements.isEmpty()) {
        return last;
    }
    double previous = value(time).toDouble();
    while (time < last) {
        const qsizetype next = lowerBound(time + 1);
        const Measurement& after = m_measurements.at(next);
        // Only input that goes back in time leaves the list out of order;
        // such a list is stepped through as it stands.
        if (time + 1 < after.time && after.time <= last) {
            // Before the first measurement every value reads as 0, which
            // cannot rise through anything.
            if (next == 0) {
                time = after.time - 1;
                previous = 0.0;
                continue;
            }
            const Measurement& before = m_measurements.at(next - 1);
            const qint64 first = time + 1;
            const qint64 end = after.time - 1;
            const double firstValue = interpolate(before, after, first);
            if (previous < threshold && threshold <= firstValue) {
                return first;
            }
            if (after.value > before.value && firstValue < threshold) {
                qint64 low = first + 1;
                qint64 high = end + 1;
                while (low < high) {
                    const qint64 middle = low + (high - low) / 2;
                    if (interpolate(before, after, middle) >= threshold) {
                        high = middle;
                    } else {
                        low = middle + 1;
                    }
                }
                if (low <= end) {
                    return low;
                }
            }
            time = end;
            previous = interpolate(before, after, end);
        }
        ++time;
        const double current = value(time).toDouble();
        if (previous < threshold && threshold <= current) {
            return time;
        }
        previous = current;
    }
    return last;
}

void ValueColumn::clear()
{
    m_measurements.clear();
    m_ordered = true;
    ++m_generation;
    markRevised();
    emit maxTimeChanged(0);
}

void ValueColumn::input(Measurement m)
{
    // Once out of order, any reading may change what lookups find.
    if (!m_ordered || (!m_measurements.isEmpty() && m.time < m_measurements.constLast().time)) {
        m_ordered = false;
        ++m_generation;
    }
    m_measurements.append(m);
    markRevised();
    if (importing()) {
        return;
    }
    emit maxTimeChanged(m.time);
    emit newTimeWithIndex(m.time, columnIndex());
    emit measurementReceived(m);
}

void ValueColumn::importStateChanged(bool state)
{
    if (!state) {
        emit maxTimeChanged(maxTime());
    }
}

void ValueColumn::setType(SeriesType t)
{
    if (t == m_type)
        return;
    m_type = t;
    markRevised();
}
