/*
 * Paints the look of a push button into a cell without creating a widget, and answers a mouse
 * release inside the cell by writing true to the model under the edit role. A write the model
 * accepts records the row and starts the timer against which the next release is checked.
 */
#include "roasting/DeleteButtonDelegate.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>

DeleteButtonDelegate::DeleteButtonDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

void DeleteButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex&) const
{
    QStyleOptionButton button;
    button.rect = option.rect;
    button.text = tr("Delete");
    button.state =
        option.state.testFlag(QStyle::State_Selected) ? QStyle::State_Sunken : QStyle::State_None;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
}

bool DeleteButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!option.rect.contains(mouse->position().toPoint())) {
        return false;
    }
    // With a double-click interval of 400 ms, a release on row 3 that comes 150 ms after row 3
    // went is swallowed.
    if (index.row() == m_deletedRow && m_sinceDeletion.isValid()
        && m_sinceDeletion.elapsed() < QApplication::doubleClickInterval()) {
        return true;
    }
    // A refused write does not start the interval.
    if (model->setData(index, true, Qt::EditRole)) {
        m_deletedRow = index.row();
        m_sinceDeletion.start();
    }
    return true;
}
