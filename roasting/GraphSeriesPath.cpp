#include "roasting/GraphSeriesPath.h"

#include "batch/BatchColumn.h"
#include "batch/ValueColumn.h"

#include <algorithm>

void GraphSeriesPath::update(const BatchColumn* column, const GraphFrame& frame, qint64 offset,
                             qint64 batchEnd)
{
    const qint64 step = frame.sampleStep();
    const auto* values = qobject_cast<const ValueColumn*>(column);
    const quint64 generation = values ? values->generation() : 0;
    // Appending in time order leaves what was sampled as it was; anything
    // else, or a column that cannot tell, starts the curve again.
    if (!values || column != m_column || generation != m_generation || frame != m_frame
        || offset != m_offset || step != m_step) {
        m_column = column;
        m_generation = generation;
        m_frame = frame;
        m_offset = offset;
        m_step = step;
        m_first = std::max<qint64>(offset, 0);
        m_next = m_first;
        m_points.clear();
        if (step > 0)
            m_points.reserve(std::max(frame.plotWidth, 0) + 2);
    }
    if (step <= 0)
        return;
    const qint64 last = std::min(batchEnd, frame.lastSampleTime());
    if (m_next > last)
        return;
    sample(column, m_next, last);
    // A sample after the column's last reading has no value yet but may
    // have one once the next reading comes; those before it are final.
    const qint64 settled = values ? std::min(last, column->maxTime() + offset) : m_first - 1;
    if (settled >= m_next)
        m_next += ((settled - m_next) / step + 1) * step;
}

void GraphSeriesPath::sample(const BatchColumn* column, qint64 from, qint64 to)
{
    const qint64 offset = m_offset;
    const auto add = [this, offset](qint64 columnTime, double value) {
        double x = 0.0;
        double y = 0.0;
        if (m_frame.timeToX(double(columnTime + offset), x) && m_frame.valueToY(value, y))
            m_points.append(QPointF(x, y));
    };
    if (const auto* values = qobject_cast<const ValueColumn*>(column)) {
        values->sample(from - offset, m_step, to - offset, add);
        return;
    }
    for (qint64 t = from; t <= to; t += m_step) {
        const QVariant value = column->value(t - offset);
        if (value.isValid())
            add(t - offset, value.toDouble());
    }
}
