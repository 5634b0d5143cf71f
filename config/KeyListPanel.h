#ifndef KEYLISTPANEL_H
#define KEYLISTPANEL_H

#include <QItemSelectionModel>
#include <QListView>
#include <QModelIndexList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class QScrollArea;
class QStandardItem;
class QStandardItemModel;

// The list of a roaster's devices, controls or ranges with an edit button
// above and a delete button below at its right. Each item shows the entry's
// name and keeps its key as a string under KeyRole. The buttons are enabled
// exactly when an item is selected.
class KeyListPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    KeyListPanel(const QString& editText, const QString& deleteText);

    // Makes top and the panel below it the contents of page.
    void placeIn(QScrollArea* page, QWidget* top);
    // The page's slots for activating an item, the two buttons and every
    // change of the selection.
    template<typename Page>
    void connectTo(Page* page, void (Page::*activate)(QModelIndex), void (Page::*edit)(),
                   void (Page::*remove)(), void (Page::*selectionChange)())
    {
        connect(m_view, &QListView::activated, page, activate);
        connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, page,
                selectionChange);
        connect(m_editButton, &QPushButton::clicked, page, edit);
        connect(m_deleteButton, &QPushButton::clicked, page, remove);
    }

    QStandardItemModel* model() const;
    QListView* view() const;
    QPushButton* editButton() const;
    QPushButton* deleteButton() const;

    // Empties the list; the buttons follow, since a model that is cleared
    // drops its selection without reporting it.
    void clear();
    QStandardItem* appendEntry(const QString& name, const QString& key);
    QModelIndexList selectedIndexes() const;
    QStringList selectedKeys() const;
    // Takes the selected entries out of the key list at listPath together
    // with their groups, groupOf(key).
    void removeSelected(const QString& listPath,
                        const std::function<QString(const QString&)>& groupOf) const;
    void updateButtons();

private:
    QStandardItemModel* m_model;
    QListView* m_view;
    QPushButton* m_editButton;
    QPushButton* m_deleteButton;
};

#endif
