/*
 * Records what the drawing of a batch depends on and later checks a batch against that record.
 * Construction and comparison build the column entries through the same function, so a change
 * count is compared with one of its own kind. The batch and its columns are held as plain pointers
 * and not owned.
 */
#include "roasting/GraphBatchLook.h"

#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "batch/ValueColumn.h"

GraphBatchLook::GraphBatchLook(const Batch* batch, Readings readings)
    : m_batch(batch)
    , m_readings(readings)
{
    if (!batch)
        return;
    m_offset = batch->offset();
    m_noteTimes = batch->noteTimes();
    for (int c = 0; c < batch->columns(); ++c)
        m_columns.append(columnLook(batch->getColumn(c)));
}

GraphBatchLook::Column GraphBatchLook::columnLook(const BatchColumn* column) const
{
    // A growing value column changes its generation only when readings
    // other than appended ones change; every other column counts each
    // change.
    const auto* values = qobject_cast<const ValueColumn*>(column);
    const quint64 changes =
        m_readings == Readings::Growing && values ? values->generation() : column->revision();
    return {column, changes, column->color(), column->type()};
}

bool GraphBatchLook::matches(const Batch* batch) const
{
    if (batch != m_batch)
        return false;
    // Two null batches match, and nothing below may run without a batch.
    if (!batch)
        return true;
    // The column count has to agree before the loop, which indexes the stored list by the batch's
    // columns.
    if (batch->offset() != m_offset || batch->columns() != m_columns.size()
        || batch->noteTimes() != m_noteTimes)
        return false;
    for (int c = 0; c < batch->columns(); ++c) {
        if (!(columnLook(batch->getColumn(c)) == m_columns.at(c)))
            return false;
    }
    return true;
}
