#ifndef GRAPHBATCHLOOK_H
#define GRAPHBATCHLOOK_H

#include "batch/SeriesType.h"

#include <QColor>
#include <QList>

class Batch;
class BatchColumn;

// What a graph drew of a batch from: enough to tell, without comparing the
// data, whether the batch would still be drawn the same. Asked for every
// reading, so it compares in place.
class GraphBatchLook
{
public:
    enum class Readings {
        // Any change of a column counts.
        Fixed,
        // Readings appended in time order do not count: what was drawn of
        // the earlier ones stays, and the drawing is only extended.
        Growing,
    };

    GraphBatchLook() = default;
    GraphBatchLook(const Batch* batch, Readings readings);

    bool matches(const Batch* batch) const;

    const Batch* batch() const { return m_batch; }
    const QList<qint64>& noteTimes() const { return m_noteTimes; }
    int columns() const { return int(m_columns.size()); }
    SeriesType columnType(int index) const { return m_columns.at(index).type; }

private:
    struct Column
    {
        const BatchColumn* column = nullptr;
        quint64 changes = 0;
        QColor color;
        SeriesType type = Series_None;
        bool operator==(const Column& other) const
        {
            return column == other.column && changes == other.changes && color == other.color
                && type == other.type;
        }
    };

    Column columnLook(const BatchColumn* column) const;

    const Batch* m_batch = nullptr;
    Readings m_readings = Readings::Fixed;
    qint64 m_offset = 0;
    QList<qint64> m_noteTimes;
    QList<Column> m_columns;
};

#endif
