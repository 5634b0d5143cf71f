/*
 * Fills a Qt item model with plain text cells and reads them back by row and column. A null
 * database value and an absent cell both come out as an empty string.
 */
#include "roasting/RoastedItemModel.h"

namespace {

// The driver hands a NULL over as a typed null value, whose text would be
// "0" for a number.
QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QList<QStandardItem*> itemRow(const QStringList& texts)
{
    QList<QStandardItem*> row;
    for (const QString& text : texts) {
        row.append(new QStandardItem(text));
    }
    return row;
}

} // namespace

RoastedItemModel::RoastedItemModel(QObject* parent)
    : QStandardItemModel(parent)
{
    appendRow(itemRow({QString(), QString(), QString(), QString(), QString()}));
}

void RoastedItemModel::appendItems(const ResultTable& items)
{
    // The result has the id before the name and the model the name before the id, so values 1 and
    // 0 swap places while 2 to 4 keep theirs.
    for (int row = 0; row < items.rowCount(); ++row) {
        appendRow(itemRow({textOf(items.value(row, 1)), textOf(items.value(row, 0)),
                           textOf(items.value(row, 2)), textOf(items.value(row, 3)),
                           textOf(items.value(row, 4))}));
    }
}

QString RoastedItemModel::text(int row, Column column) const
{
    const QStandardItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}
