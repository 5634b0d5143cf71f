#ifndef DELETEBUTTONDELEGATE_H
#define DELETEBUTTONDELEGATE_H

#include <QItemDelegate>

// Draws a "Delete" button in each cell and deletes the row when the mouse is
// released on it.
class DeleteButtonDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit DeleteButtonDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

#endif
