/*
 * Adds columns to the batch and makes the batch their parent, so callers must not delete the
 * pointers they get back.
 */
#include "support/TestBatch.h"

ValueColumn* TestBatch::addSeries(const QString& name, SeriesType type, const QColor& color)
{
    auto* column = new ValueColumn(name);
    column->setParent(&batch);
    column->setType(type);
    column->setColor(color);
    batch.addColumn(column);
    return column;
}

NoteColumn* TestBatch::addNotes()
{
    auto* column = new NoteColumn(QStringLiteral("Note"));
    column->setParent(&batch);
    batch.addColumn(column);
    return column;
}

// Both ends are included: 0 to 2000 gives three readings, and from after to gives none.
void TestBatch::fill(ValueColumn* column, qint64 from, qint64 to, double value)
{
    for (qint64 t = from; t <= to; t += 1000)
        column->input(Measurement{t, value});
}
