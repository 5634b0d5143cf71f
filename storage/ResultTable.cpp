/*
 * Gives a query's cells by position, with an invalid QVariant outside the table or past a short
 * row.
 */
#include "storage/ResultTable.h"

int ResultTable::rowCount() const
{
    return int(rows.size());
}

QVariant ResultTable::value(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= columns.size()) {
        return {};
    }
    const QList<QVariant>& values = rows.at(row);
    return column < values.size() ? values.at(column) : QVariant();
}
