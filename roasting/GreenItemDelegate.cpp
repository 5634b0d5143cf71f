/*
 * Edits a table cell with a combo box that shows coffee names and carries their ids.
 * updateDisplayData() fills the map from which createEditor() builds the list, so it has to run
 * before an editor opens. The id comes from the model's Qt::UserRole and goes back through
 * Qt::EditRole.
 */
#include "roasting/GreenItemDelegate.h"

#include <QComboBox>

GreenItemDelegate::GreenItemDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* GreenItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const
{
    auto* editor = new QComboBox(parent);
    // QMap iterates in key order, so the names appear sorted without a separate step.
    for (auto it = m_coffees.cbegin(); it != m_coffees.cend(); ++it) {
        editor->addItem(it.key(), it.value());
    }
    return editor;
}

void GreenItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* chooser = qobject_cast<QComboBox*>(editor);
    if (!chooser) {
        return;
    }
    const QVariant id = index.data(Qt::UserRole);
    // The chooser selects its first entry by itself; a row without a coffee
    // must not look as if it had one.
    chooser->setCurrentIndex(id.isValid() ? chooser->findData(id.toInt()) : -1);
}

void GreenItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    auto* chooser = qobject_cast<QComboBox*>(editor);
    if (!chooser) {
        return;
    }
    // With no entry selected, currentData() is an invalid QVariant, which the model takes as a row
    // without a coffee.
    model->setData(index, chooser->currentData(Qt::UserRole), Qt::EditRole);
}

void GreenItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void GreenItemDelegate::updateDisplayData(const ResultTable& table)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        m_coffees.insert(table.value(row, 1).toString(), table.value(row, 0).toInt());
    }
}
