#include "roasting/BatchTableView.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

BatchTableView::BatchTableView(QWidget* parent)
    : QTableView(parent)
{
    // The base view answers a change in the number of rows with a layout
    // and repaint of every cell; it is taken over here where it can be.
    if (disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int, int)), this,
                   SLOT(rowCountChanged(int, int)))) {
        connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
                &BatchTableView::rowCountChange);
    }
}

void BatchTableView::setModel(QAbstractItemModel* model)
{
    disconnect(m_insertConnection);
    disconnect(m_removeConnection);
    QTableView::setModel(model);
    m_firstChangedRow = -1;
    if (!model)
        return;
    // Announced before any part of the view hears of the rows themselves.
    m_insertConnection =
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex& parent, int first, int) { rowsChanging(parent, first); });
    m_removeConnection =
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex& parent, int first, int) { rowsChanging(parent, first); });
}

void BatchTableView::rowsChanging(const QModelIndex& parent, int first)
{
    if (parent != rootIndex())
        return;
    m_firstChangedRow = m_firstChangedRow < 0 ? first : std::min(m_firstChangedRow, first);
}

void BatchTableView::rowCountChange(int oldCount, int newCount)
{
    // As the base view, the layout waits until the event loop comes round,
    // so that the many rows a load adds are laid out once.
    if (newCount < oldCount)
        verticalHeader()->setUpdatesEnabled(false);
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QMetaObject::invokeMethod(this, &BatchTableView::layoutRows, Qt::QueuedConnection);
}

void BatchTableView::layoutRows()
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    // What the base view does, less repainting the rows above the change.
    updateGeometries();
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        verticalHeader()->setOffsetToSectionPosition(verticalScrollBar()->value());
    else
        verticalHeader()->setOffset(verticalScrollBar()->value());
    verticalHeader()->setUpdatesEnabled(true);

    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    const int first = m_firstChangedRow < 0 ? 0 : std::min(m_firstChangedRow, count);
    m_firstChangedRow = -1;
    int top = 0;
    if (first < count)
        top = rowViewportPosition(first);
    else if (count > 0)
        top = rowViewportPosition(count - 1) + rowHeight(count - 1);
    const QRect viewportRect = viewport()->rect();
    const QRect below(QPoint(viewportRect.left(), std::max(top, viewportRect.top())),
                      viewportRect.bottomRight());
    if (!below.isEmpty())
        viewport()->update(below);
}

void BatchTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Scrolling needs the rows laid out as they are now.
    layoutRows();
    QTableView::scrollTo(index, hint);
}

void BatchTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles)
{
    // Nothing in the table is edited, so there is no editor to refresh.
    const QRect cells =
        topLeft == bottomRight || !isVisible() ? QRect() : cellsRect(topLeft, bottomRight);
    if (!cells.isValid()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QRect shown = cells & viewport()->rect();
    if (!shown.isEmpty())
        viewport()->update(shown);
}

QRect BatchTableView::cellsRect(const QModelIndex& topLeft, const QModelIndex& bottomRight) const
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent() != rootIndex()
        || bottomRight.parent() != rootIndex())
        return QRect();
    // With sections moved or hidden, the cells of a range need not lie in
    // one rectangle. (The batch table spans no cells.)
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    if (rows->sectionsMoved() || columns->sectionsMoved() || rows->sectionsHidden()
        || columns->sectionsHidden())
        return QRect();
    const int top = rowViewportPosition(topLeft.row());
    const int bottom = rowViewportPosition(bottomRight.row()) + rowHeight(bottomRight.row());
    const int first = columnViewportPosition(topLeft.column());
    const int last = columnViewportPosition(bottomRight.column());
    // Right to left, the first column lies rightmost.
    const int left = std::min(first, last);
    const int right =
        std::max(first + columnWidth(topLeft.column()), last + columnWidth(bottomRight.column()));
    // The grid line below and right of each cell belongs to it.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
