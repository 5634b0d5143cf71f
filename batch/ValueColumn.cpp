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
    const Measurement& before = m_measurements.at(index - 1);
    const double span = double(after.time - before.time);
    return before.value + double(time - before.time) * (after.value - before.value) / span;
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

qint64 ValueColumn::findRisingThreshold(double threshold, qint64 time) const
{
    const qint64 last = maxTime();
    // Before the first measurement every value reads as 0, so nothing can
    // rise there; starting just before it gives the same answer without
    // stepping through an arbitrarily long empty stretch.
    if (!m_measurements.isEmpty() && time < m_measurements.constFirst().time - 1) {
        time = m_measurements.constFirst().time - 1;
    }
    double previous = value(time).toDouble();
    while (time < last) {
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
    emit maxTimeChanged(0);
}

void ValueColumn::input(Measurement m)
{
    m_measurements.append(m);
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
    m_type = t;
}
