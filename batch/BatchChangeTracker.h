#ifndef BATCHCHANGETRACKER_H
#define BATCHCHANGETRACKER_H

#include <QList>

#include <utility>

class Batch;
class BatchColumn;

// What the views of a batch table were last told about its batches: each
// column's end and each batch's offset. Comparing that with the batches as
// they are tells which cells may show something else since, so that a new
// reading repaints the cells it changed rather than the whole table.
class BatchChangeTracker
{
public:
    // A block of cells of the table (column 0 is the time column).
    struct Cells
    {
        int firstRow = 0;
        int lastRow = 0;
        int firstColumn = 0;
        int lastColumn = 0;
    };

    // The views know the batches as they are now (after a model reset).
    void remember(const QList<Batch*>& batches);

    // Note texts can change without any time changing.
    void markNotesChanged() { m_notesChanged = true; }
    bool notesChanged() const { return m_notesChanged; }

    // The cells that may differ from what the views were told, in a table
    // with these row times of which the rows `retimed` (first to last) took
    // new times in place; from then on the batches count as told.
    QList<Cells> takeChanges(const QList<Batch*>& batches, const QList<qint64>& rows,
                             std::pair<int, int> retimed);

private:
    struct ColumnState
    {
        qint64 end = 0;
        bool empty = true;
        // Appended out of time order (a second recording into a batch that
        // was not cleared): lookups may then change anywhere in the column.
        bool disordered = false;
    };
    struct BatchState
    {
        qint64 offset = 0;
        QList<ColumnState> columns;
    };

    static ColumnState columnState(const BatchColumn* column, const ColumnState& previous);
    // Rows whose times lie in [from, to]; empty (first > last) when none.
    static std::pair<int, int> rowsBetween(const QList<qint64>& rows, qint64 from, qint64 to);
    void batchChanges(const QList<Batch*>& batches, int index, int firstColumn,
                      const QList<qint64>& rows, int columnCount, QList<Cells>& changes);

    QList<BatchState> m_batches;
    // The first batch's end, the row of which is highlighted.
    qint64 m_end = 0;
    bool m_notesChanged = false;
};

#endif
