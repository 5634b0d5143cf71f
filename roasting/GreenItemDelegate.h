#ifndef GREENITEMDELEGATE_H
#define GREENITEMDELEGATE_H

#include "storage/ResultTable.h"

#include <QItemDelegate>
#include <QMap>
#include <QString>

// Edits the coffee column of the green selection with a chooser over the
// green coffees in stock.
class GreenItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit GreenItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The green coffees in stock: id in column 0, display name in column 1.
    void updateDisplayData(const ResultTable& table);

private:
    QMap<QString, int> m_coffees;
};

#endif
