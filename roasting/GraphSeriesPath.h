#ifndef GRAPHSERIESPATH_H
#define GRAPHSERIESPATH_H

#include "roasting/GraphFrame.h"

#include <QList>
#include <QPointF>

class BatchColumn;

// The points of one curve of a graph: the column sampled about once per
// plot column from the batch start (or time 0) until the batch's end or
// the end of the plot. Kept between paints, the points of readings that
// later ones cannot change stay, and only what was appended since is
// sampled, so a curve that grows by a reading costs a step, not a curve.
class GraphSeriesPath
{
public:
    // Brings the points up to date with the column of a batch translated
    // by offset whose latest time (translated) is batchEnd.
    void update(const BatchColumn* column, const GraphFrame& frame, qint64 offset, qint64 batchEnd);
    const QList<QPointF>& points() const { return m_points; }
    // Up to which batch time the points are final.
    qint64 settled() const { return m_next - m_step; }
    // Whether the plot has room for no further sample: later readings
    // change nothing of the curve.
    bool complete() const { return m_step <= 0 || m_next > m_frame.lastSampleTime(); }

private:
    void sample(const BatchColumn* column, qint64 from, qint64 to);

    const BatchColumn* m_column = nullptr;
    quint64 m_generation = 0;
    GraphFrame m_frame;
    qint64 m_offset = 0;
    qint64 m_step = 0;
    qint64 m_first = 0;
    // The batch time of the first sample not yet final.
    qint64 m_next = 0;
    QList<QPointF> m_points;
};

#endif
