/*
 * Turns a batch into one comparable string by visiting its columns in index order, so the order of
 * the columns counts in a comparison too.
 */
#include "support/BatchShape.h"

#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "batch/ValueColumn.h"

#include <QStringList>

QString batchShape(const Batch& batch)
{
    QStringList columns;
    for (int index = 0; index < batch.columns(); ++index) {
        const BatchColumn* column = batch.getColumn(index);
        const auto* values = qobject_cast<const ValueColumn*>(column);
        // A column that is no ValueColumn is counted by its notes instead of measurements.
        const qsizetype entries = values ? values->measurements().size() : column->notes().size();
        columns.append(
            QStringLiteral("%1:%2:%3").arg(column->name()).arg(int(column->type())).arg(entries));
    }
    return columns.join(QLatin1Char(';'));
}
