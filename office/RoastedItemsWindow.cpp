/*
 * Shows the active and the inactive items in two lists, each with its own model, whose rows carry
 * the item's id beside its name. loadList() asks for the items and listReceived() sorts them into
 * the two models. A new item gets its row once the database has confirmed it, while a move is
 * shown first and undone by moveBack() if it fails. One button moves in both directions:
 * selectionChanged() lets at most one list have a selection, and that list decides the direction.
 */
#include "office/RoastedItemsWindow.h"

#include "office/ChangeItemActivationRequest.h"
#include "office/CreateRoastedItemRequest.h"
#include "office/OfficeRequests.h"
#include "office/RoastedItemsListRequest.h"
#include "office/StatusLine.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Requests and moveRow() identify an item by this id, so the rows may be sorted or moved freely
// while a request is running.
constexpr int ItemIdRole = Qt::UserRole + 1;

QStandardItem* itemRow(const QString& name, int id)
{
    auto* row = new QStandardItem(name);
    row->setData(id, ItemIdRole);
    return row;
}

QListView* itemList(QStandardItemModel* model)
{
    auto* list = new QListView;
    list->setModel(model);
    // Names are never changed here.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With one row at most, first() in moveSelected() is the whole selection.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QVBoxLayout* labelledColumn(const QString& label, QWidget* content)
{
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(label));
    column->addWidget(content, 1);
    return column;
}

} // namespace

// Members are initialized in the order the class declares them. The models must stay declared
// before the lists, because itemList() is given a model that has to exist already.
RoastedItemsWindow::RoastedItemsWindow()
    : MarvokWindow(QStringLiteral("RoastedItemsWindow"))
    , m_name(new QLineEdit)
    , m_newItem(new QPushButton(tr("New Item")))
    , m_activeItems(new QStandardItemModel(this))
    , m_inactiveItems(new QStandardItemModel(this))
    , m_activeList(itemList(m_activeItems))
    , m_inactiveList(itemList(m_inactiveItems))
    , m_move(new QPushButton)
    , m_status(new StatusLine)
{
    setWindowTitle(tr("Roasted Coffee Items - Marvok"));
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    m_name->setObjectName(QStringLiteral("name"));
    m_activeList->setObjectName(QStringLiteral("activeItems"));
    m_inactiveList->setObjectName(QStringLiteral("inactiveItems"));
    m_move->setObjectName(QStringLiteral("move"));
    m_status->setObjectName(QStringLiteral("status"));
    m_newItem->setEnabled(false);
    resetMoveButton();

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_newItem);
    nameRow->addStretch();
    layout->addLayout(nameRow);
    auto* listRow = new QHBoxLayout;
    listRow->addLayout(labelledColumn(tr("Active Items"), m_activeList), 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_move);
    middle->addStretch();
    listRow->addLayout(middle);
    listRow->addLayout(labelledColumn(tr("Inactive Items"), m_inactiveList), 1);
    layout->addLayout(listRow, 1);
    layout->addWidget(m_status);
    setCentralWidget(central);

    // Typing while a creation is running must not enable the button again, hence the look at
    // m_creating.
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_newItem->setEnabled(!text.isEmpty() && !m_creating); });
    resizeUnlessRestored(QSize(640, 420));

    connect(m_newItem, &QPushButton::clicked, this, &RoastedItemsWindow::createItem);
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        // Return obeys the button's state, so it creates nothing from an empty name or while
        // another creation is running.
        if (m_newItem->isEnabled()) {
            createItem();
        }
    });
    connect(m_activeList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(m_activeList, m_inactiveList); });
    connect(m_inactiveList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(m_inactiveList, m_activeList); });
    connect(m_move, &QPushButton::clicked, this, &RoastedItemsWindow::moveSelected);
    connect(m_status, &StatusLine::reloadRequested, this, &RoastedItemsWindow::loadList);
    // Comes last, because even a request that cannot be sent writes to the status line and offers
    // its Reload button.
    loadList();
}

void RoastedItemsWindow::loadList()
{
    m_status->showMessage(tr("Loading the roasted items..."));
    if (!sendOfficeRequest(new RoastedItemsListRequest, this,
                           [this](RoastedItemsListRequest& request) { listReceived(request); })) {
        m_status->showLoadFailure(tr("There is no database connection."));
    }
}

void RoastedItemsWindow::listReceived(const RoastedItemsListRequest& request)
{
    // Leaves before the models are cleared, so rows already shown survive a failed load.
    if (!request.loaded()) {
        m_status->showLoadFailure(
            tr("The roasted items could not be loaded: %1").arg(request.errorText().trimmed()));
        return;
    }
    // Both are emptied first, so that a reload replaces the rows instead of adding them a second
    // time.
    m_activeItems->clear();
    m_inactiveItems->clear();
    for (const RoastedItemEntry& entry : request.items()) {
        (entry.current ? m_activeItems : m_inactiveItems)->appendRow(itemRow(entry.name, entry.id));
    }
    m_status->showMessage(QString());
}

void RoastedItemsWindow::createItem()
{
    auto* request = new CreateRoastedItemRequest;
    request->setItemName(m_name->text());
    // One creation at a time: a second press would make a second item.
    m_creating = true;
    m_newItem->setEnabled(false);
    const bool sent = sendOfficeRequest(
        request, this, [this](CreateRoastedItemRequest& finished) { createFinished(finished); });
    // Without a request under way, m_creating would stay set and block New Item for good, so it is
    // undone here.
    if (!sent) {
        m_creating = false;
        m_newItem->setEnabled(!m_name->text().isEmpty());
        m_status->showMessage(tr("The item was not created: there is no database connection."));
    }
}

void RoastedItemsWindow::createFinished(const CreateRoastedItemRequest& request)
{
    m_creating = false;
    if (!request.isCreated()) {
        m_newItem->setEnabled(!m_name->text().isEmpty());
        m_status->showMessage(tr("The item was not created: %1. Press New Item to try again.")
                                  .arg(request.errorText().trimmed()));
        return;
    }
    // A new item is listed as active. Its id comes from the finished request, so it can be moved
    // without loading the list again.
    m_activeItems->appendRow(itemRow(request.itemName(), request.itemId()));
    m_activeItems->sort(0, Qt::AscendingOrder);
    // Clearing the field runs the textChanged handler, which finds an empty name and keeps New
    // Item disabled.
    m_name->clear();
    m_status->showMessage(tr("%1 was created.").arg(request.itemName()));
}

// Called with the list whose selection changed first and the opposite one second.
void RoastedItemsWindow::selectionChanged(QListView* list, QListView* other)
{
    if (list->selectionModel()->hasSelection()) {
        // This calls selectionChanged() again with the lists swapped. That inner call finds its
        // own list empty and the other one selected, so it takes neither branch and the button
        // keeps the direction set here.
        other->clearSelection();
        const bool active = list == m_activeList;
        m_move->setText(active ? tr(">") : tr("<"));
        m_move->setEnabled(true);
        m_move->setToolTip(active ? tr("Deactivate the selected active item")
                                  : tr("Activate the selected inactive item"));
    } else if (!other->selectionModel()->hasSelection()) {
        // Reached when neither list has a selection, so there is nothing to move.
        resetMoveButton();
    }
}

void RoastedItemsWindow::resetMoveButton()
{
    m_move->setText(tr(" "));
    m_move->setEnabled(false);
    m_move->setToolTip(
        tr("Deactivate a selected active item or activate a selected inactive item"));
}

bool RoastedItemsWindow::moveRow(int item, QStandardItemModel* from, QStandardItemModel* to)
{
    for (int row = 0; row < from->rowCount(); ++row) {
        if (from->item(row)->data(ItemIdRole).toInt() == item) {
            // takeRow() detaches the row without deleting it, so the same item, id included,
            // passes into the ownership of the other model. The loop must end here, since the row
            // count has changed.
            to->appendRow(from->takeRow(row));
            to->sort(0, Qt::AscendingOrder);
            return true;
        }
    }
    return false;
}

void RoastedItemsWindow::moveSelected()
{
    // No selection in the active list is taken to mean the inactive one; the check below catches
    // the case that neither has any.
    const bool fromActive = m_activeList->selectionModel()->hasSelection();
    QListView* list = fromActive ? m_activeList : m_inactiveList;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        resetMoveButton();
        return;
    }
    // Read before the move, because the index no longer refers to the item once its row has left
    // the model.
    const int item = selected.first().data(ItemIdRole).toInt();
    // The state the item is to get, the opposite of the list it is in. With item 7 selected in the
    // active list, fromActive is true and active is false, and its row goes to the inactive list.
    const bool active = !fromActive;
    moveRow(item, fromActive ? m_activeItems : m_inactiveItems,
            fromActive ? m_inactiveItems : m_activeItems);
    // The view makes another row current, and may select it, when the
    // selected one leaves; after a move nothing is selected.
    m_activeList->selectionModel()->clear();
    m_inactiveList->selectionModel()->clear();
    m_status->showMessage(QString());
    auto* request = new ChangeItemActivationRequest;
    request->setItem(item);
    request->setActive(active);
    // The lists show the move at once; a refused change is moved back.
    const bool sent =
        sendOfficeRequest(request, this, [this, item, active](ChangeItemActivationRequest& r) {
            if (!r.changed()) {
                moveBack(item, active, r.errorText().trimmed());
            }
        });
    // A request that was not sent is undone in the same way as a refused one.
    if (!sent) {
        moveBack(item, active, tr("there is no database connection"));
    }
    resetMoveButton();
}

void RoastedItemsWindow::moveBack(int item, bool active, const QString& reason)
{
    // The argument is the state that was asked for, so the row now sits in the list of that state.
    // If deactivating item 7 failed, active is false and the row goes from the inactive list back
    // to the active one.
    QStandardItemModel* movedTo = active ? m_activeItems : m_inactiveItems;
    QStandardItemModel* movedFrom = active ? m_inactiveItems : m_activeItems;
    QString name;
    for (int row = 0; row < movedTo->rowCount(); ++row) {
        if (movedTo->item(row)->data(ItemIdRole).toInt() == item) {
            // The caller knows just the id, so the name for the message is taken from the row.
            name = movedTo->item(row)->text();
        }
    }
    // Moves nothing when the item is no longer in that list.
    moveRow(item, movedTo, movedFrom);
    m_status->showMessage(active ? tr("%1 could not be activated: %2").arg(name, reason)
                                 : tr("%1 could not be deactivated: %2").arg(name, reason));
}
