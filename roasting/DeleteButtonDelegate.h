#ifndef DELETEBUTTONDELEGATE_H
#define DELETEBUTTONDELEGATE_H

#include <QElapsedTimer>
#include <QItemDelegate>

// Draws a "Delete" button in each cell and deletes the row when the mouse is
// released on it. A double click deletes one row, not two.
class DeleteButtonDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit DeleteButtonDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // When a row went, the next one moves up under the pointer, and the view
    // hands the second click of a double click on as a press of its own; so a
    // click on the same row within the double-click interval is taken as
    // that second click.
    QElapsedTimer m_sinceDeletion;
    int m_deletedRow = -1;
};

#endif
