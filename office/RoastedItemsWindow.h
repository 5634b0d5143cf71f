#ifndef ROASTEDITEMSWINDOW_H
#define ROASTEDITEMSWINDOW_H

#include "widgets/MarvokWindow.h"

class CreateRoastedItemRequest;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class RoastedItemsListRequest;
class StatusLine;

// Creates roasted items and moves them between the active list, which new
// batches are offered, and the inactive one.
class RoastedItemsWindow : public MarvokWindow
{
    Q_OBJECT

public:
    RoastedItemsWindow();

private:
    void loadList();
    void listReceived(const RoastedItemsListRequest& request);
    void createItem();
    void createFinished(const CreateRoastedItemRequest& request);
    void selectionChanged(QListView* list, QListView* other);
    void moveSelected();
    // Moves the item's row from one list to the other; false when the item
    // is not in from.
    bool moveRow(int item, QStandardItemModel* from, QStandardItemModel* to);
    // Undoes the move of an item whose change of list the database refused.
    void moveBack(int item, bool active, const QString& reason);
    void resetMoveButton();

    QLineEdit* m_name;
    QPushButton* m_newItem;
    QStandardItemModel* m_activeItems;
    QStandardItemModel* m_inactiveItems;
    QListView* m_activeList;
    QListView* m_inactiveList;
    QPushButton* m_move;
    StatusLine* m_status;
    bool m_creating = false;
};

#endif
