#include "batch/BatchChangeTracker.h"

#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "batch/SeriesType.h"

#include <algorithm>

void BatchChangeTracker::remember(const QList<Batch*>& batches)
{
    // A column out of order stays so across resets; nothing else carries over.
    QList<BatchState> states;
    for (int i = 0; i < batches.size(); ++i) {
        const Batch* batch = batches.at(i);
        BatchState state;
        state.offset = batch->offset();
        for (int c = 0; c < batch->columns(); ++c) {
            ColumnState previous;
            if (i < m_batches.size() && c < m_batches.at(i).columns.size())
                previous.disordered = m_batches.at(i).columns.at(c).disordered;
            state.columns.append(columnState(batch->getColumn(c), previous));
        }
        states.append(state);
    }
    m_batches = states;
    m_end = batches.isEmpty() ? 0 : batches.first()->untranslatedMaxTime();
    m_notesChanged = false;
}

QList<BatchChangeTracker::Cells> BatchChangeTracker::takeChanges(const QList<Batch*>& batches,
                                                                 const QList<qint64>& rows,
                                                                 std::pair<int, int> retimed)
{
    QList<Cells> changes;
    if (batches.isEmpty() || rows.isEmpty()) {
        remember(batches);
        return changes;
    }
    int columnCount = 1;
    for (const Batch* batch : batches)
        columnCount += batch->columns();
    const int lastRow = int(rows.size()) - 1;
    const auto wholeRows = [&](int first, int last) {
        changes.append(Cells{first, last, 0, columnCount - 1});
    };

    if (retimed.first <= retimed.second)
        wholeRows(retimed.first, retimed.second);

    // The highlight follows the newest live reading.
    const qint64 end = batches.first()->untranslatedMaxTime();
    if (end != m_end) {
        for (const qint64 time : {m_end, end}) {
            const auto [first, last] = rowsBetween(rows, time, time);
            if (first <= last)
                wholeRows(first, last);
        }
        m_end = end;
    }

    int firstColumn = 1;
    for (int i = 0; i < batches.size(); ++i) {
        if (i >= m_batches.size()) {
            wholeRows(0, lastRow);
            break;
        }
        batchChanges(batches, i, firstColumn, rows, columnCount, changes);
        firstColumn += batches.at(i)->columns();
    }
    m_notesChanged = false;
    return changes;
}

void BatchChangeTracker::batchChanges(const QList<Batch*>& batches, int index, int firstColumn,
                                      const QList<qint64>& rows, int columnCount,
                                      QList<Cells>& changes)
{
    const Batch* batch = batches.at(index);
    BatchState& told = m_batches[index];
    const int count = batch->columns();
    // Columns added or removed: the model reset that follows covers them.
    if (told.columns.size() != count)
        return;
    const int lastRow = int(rows.size()) - 1;
    if (told.offset != batch->offset()) {
        // The first batch's offset moves the table's axis under every batch.
        if (index == 0)
            changes.append(Cells{0, lastRow, 0, columnCount - 1});
        else if (count > 0)
            changes.append(Cells{0, lastRow, firstColumn, firstColumn + count - 1});
        told.offset = batch->offset();
        for (int c = 0; c < count; ++c)
            told.columns[c] = columnState(batch->getColumn(c), told.columns.at(c));
        return;
    }

    // A batch time t shows in the row of table time t + shift.
    const qint64 shift = index == 0 ? 0 : batch->offset() - batches.first()->offset();
    ColumnState* states = told.columns.data();
    for (int c = 0; c < count; ++c) {
        const BatchColumn* column = batch->getColumn(c);
        const bool notes = m_notesChanged && column->type() == Series_Annotation;
        // Each reading makes the table ask about every column, of which all
        // but one are as they were; those are passed over without building
        // a new state. An end of 0 leaves open whether a reading at 0 came,
        // and a column out of order is announced whole each time.
        const qint64 end = column->maxTime();
        if (!notes && end == states[c].end && !states[c].disordered
            && (end == 0 && !column->value(0).isValid()) == states[c].empty)
            continue;
        const ColumnState was = states[c];
        const ColumnState now = columnState(column, was);
        states[c] = now;
        const int shown = firstColumn + c;
        if (notes || now.disordered || now.empty != was.empty || now.end < was.end) {
            changes.append(Cells{0, lastRow, shown, shown});
        } else if (now.end > was.end) {
            // Appending changes the values from the previous end on: the
            // interpolation towards the new reading and the reading itself.
            const auto [first, last] = rowsBetween(rows, was.end + shift, now.end + shift);
            if (first <= last)
                changes.append(Cells{first, last, shown, shown});
        }
    }
}

BatchChangeTracker::ColumnState BatchChangeTracker::columnState(const BatchColumn* column,
                                                                const ColumnState& previous)
{
    ColumnState state;
    state.end = column->maxTime();
    state.empty = state.end == 0 && !column->value(0).isValid();
    // Once out of order, a column stays so until it is emptied.
    state.disordered =
        !state.empty && (previous.disordered || (!previous.empty && state.end < previous.end));
    return state;
}

std::pair<int, int> BatchChangeTracker::rowsBetween(const QList<qint64>& rows, qint64 from,
                                                    qint64 to)
{
    const auto first = std::lower_bound(rows.cbegin(), rows.cend(), from);
    const auto last = std::upper_bound(first, rows.cend(), to);
    return {int(first - rows.cbegin()), int(last - rows.cbegin()) - 1};
}
