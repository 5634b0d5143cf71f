/*
 * Reads one cell, or an invalid QVariant for a missing table.
 */
#include "storage/RequestResult.h"

QVariant RequestResult::value(int table, int row, int column) const
{
    if (table < 0 || table >= tables.size()) {
        return {};
    }
    return tables.at(table).value(row, column);
}
