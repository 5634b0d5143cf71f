#ifndef TESTBATCH_H
#define TESTBATCH_H

#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"

#include <QColor>
#include <QString>

// A batch whose columns live as long as it does.
class TestBatch
{
public:
    ValueColumn* addSeries(const QString& name, SeriesType type, const QColor& color);
    NoteColumn* addNotes();

    // Readings every second from `from` to `to`, all of one value.
    static void fill(ValueColumn* column, qint64 from, qint64 to, double value);

    Batch batch;
};

#endif
