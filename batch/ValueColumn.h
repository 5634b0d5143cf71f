#ifndef VALUECOLUMN_H
#define VALUECOLUMN_H

#include "batch/BatchColumn.h"
#include "batch/Measurement.h"

#include <QList>

// A measured series. Input only ever appends and callers feed times that do
// not decrease, so lookups bisect the list.
class ValueColumn : public BatchColumn
{
    Q_OBJECT

public:
    explicit ValueColumn(const QString& name);

    QVariant value(qint64 time) const override;
    qint64 maxTime() const override;
    SeriesType type() const override;

    // A copy of the series, for work on another thread: take it in the GUI
    // thread and hand the copy over.
    QList<Measurement> measurements() const;

    qint64 findRisingThreshold(double threshold, qint64 time) const;

    // Makes room for this many readings in all, for a bulk import that
    // knows roughly how many come.
    void reserve(qsizetype count) { m_measurements.reserve(count); }

    // What value() gives at times that never decrease, found walking
    // forward through the series rather than searching it for each.
    class Walk
    {
    public:
        explicit Walk(const ValueColumn& column);
        // False where value() has none.
        bool at(qint64 time, double& value);
        // Whether the last time asked lay after the last reading, as every
        // later one will (never said of a column out of order).
        bool beyondEnd() const { return m_beyondEnd; }

    private:
        const ValueColumn* m_column;
        const Measurement* m_begin = nullptr;
        const Measurement* m_end = nullptr;
        // The first reading not before the last time asked.
        const Measurement* m_after = nullptr;
        bool m_started = false;
        bool m_beyondEnd = false;
    };

    // The values value() gives at the times first, first + step, ... up to
    // last, found in one pass over the series rather than a search for each:
    // visit(time, value) is called for every such time that has a value.
    template<typename Visit>
    void sample(qint64 first, qint64 step, qint64 last, Visit&& visit) const;

    // Counts the changes other than appending in time order (clearing, a
    // reading older than the last, any reading after one), so that what was drawn of the
    // measurements held so far can be kept and extended.
    quint64 generation() const { return m_generation; }

signals:
    void measurementReceived(Measurement m);

public slots:
    void clear() override;
    void input(Measurement m);
    void importStateChanged(bool state);
    void setType(SeriesType t);

private:
    qsizetype lowerBound(qint64 time) const;
    static double interpolate(const Measurement& before, const Measurement& after, qint64 time);

    QList<Measurement> m_measurements;
    SeriesType m_type = Series_Temperature;
    quint64 m_generation = 0;
    // Whether the times never decrease, which a walk through the series
    // relies on; a hostile roast log can leave them out of order.
    bool m_ordered = true;
};

// The one place the interpolation is computed, so that the threshold search
// and the sampling see exactly the numbers value() gives.
inline double ValueColumn::interpolate(const Measurement& before, const Measurement& after,
                                       qint64 time)
{
    const double span = double(after.time - before.time);
    return before.value + double(time - before.time) * (after.value - before.value) / span;
}

template<typename Visit>
void ValueColumn::sample(qint64 first, qint64 step, qint64 last, Visit&& visit) const
{
    if (step <= 0)
        return;
    Walk walk(*this);
    double value = 0.0;
    for (qint64 t = first; t <= last; t += step) {
        if (walk.at(t, value))
            visit(t, value);
        else if (walk.beyondEnd())
            return;
    }
}

#endif
