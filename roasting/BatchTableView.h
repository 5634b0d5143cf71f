#ifndef BATCHTABLEVIEW_H
#define BATCHTABLEVIEW_H

#include <QTableView>

// The table of a roasting window, which repaints only the rows a reading
// changed. Its model announces the cells each reading changes, and the base
// view repaints a single changed cell but the whole viewport for anything
// larger, and lays out and repaints every visible cell again for each row
// added; while a roast records, that is most of a tick. This view repaints
// the cells of a change alone, and for rows added or removed the rows from
// the first of them on.
class BatchTableView : public QTableView
{
    Q_OBJECT

public:
    explicit BatchTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    // The part of the viewport the cells topLeft..bottomRight cover, or
    // an invalid rect when the header's order leaves that to the base view.
    QRect cellsRect(const QModelIndex& topLeft, const QModelIndex& bottomRight) const;
    void rowsChanging(const QModelIndex& parent, int first);
    void rowCountChange(int oldCount, int newCount);
    void layoutRows();

    QMetaObject::Connection m_insertConnection;
    QMetaObject::Connection m_removeConnection;
    // The first row added or removed since the rows were last laid out.
    int m_firstChangedRow = -1;
    bool m_layoutPending = false;
};

#endif
