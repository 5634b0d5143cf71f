/*
 * Shows entries by name while everything that acts on them works by key. A page fills the list
 * through appendEntry, and its slots read the selection back as indexes or keys. The panel does
 * not watch its own selection: connectTo sends changes to the page, which has to call
 * updateButtons.
 */
#include "config/KeyListPanel.h"

#include "acquisition/RoasterSettings.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

KeyListPanel::KeyListPanel(const QString& editText, const QString& deleteText)
    : m_model(new QStandardItemModel(this))
    , m_view(new QListView)
    , m_editButton(new QPushButton(editText))
    , m_deleteButton(new QPushButton(deleteText))
{
    // This gives the view its selection model, which updateButtons below and connectTo
    // dereference, so it comes first.
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_editButton);
    buttons->addStretch();
    buttons->addWidget(m_deleteButton);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    updateButtons();
}

void KeyListPanel::placeIn(QScrollArea* page, QWidget* top)
{
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->addWidget(top);
    layout->addWidget(this);
    // The layout is already on inner here, as QScrollArea::setWidget requires. The page takes
    // ownership of inner and with it of top and this panel.
    page->setWidget(inner);
    page->setWidgetResizable(true);
}

QStandardItemModel* KeyListPanel::model() const
{
    return m_model;
}

QListView* KeyListPanel::view() const
{
    return m_view;
}

QPushButton* KeyListPanel::editButton() const
{
    return m_editButton;
}

QPushButton* KeyListPanel::deleteButton() const
{
    return m_deleteButton;
}

void KeyListPanel::clear()
{
    m_model->clear();
    updateButtons();
}

QStandardItem* KeyListPanel::appendEntry(const QString& name, const QString& key)
{
    auto* item = new QStandardItem(name);
    item->setData(key, KeyRole);
    // The model owns the item from here on, so the returned pointer is dead after the next
    // clear().
    m_model->appendRow(item);
    return item;
}

QModelIndexList KeyListPanel::selectedIndexes() const
{
    return m_view->selectionModel()->selectedIndexes();
}

QStringList KeyListPanel::selectedKeys() const
{
    QStringList keys;
    for (const QModelIndex& index : selectedIndexes()) {
        keys.append(index.data(KeyRole).toString());
    }
    return keys;
}

void KeyListPanel::removeSelected(const QString& listPath,
                                  const std::function<QString(const QString&)>& groupOf) const
{
    // Only the settings change; the rows stay until the page reloads the list.
    RoasterSettings::removeFromKeyList(listPath, selectedKeys(), groupOf);
}

void KeyListPanel::updateButtons()
{
    const bool selected = m_view->selectionModel()->hasSelection();
    m_editButton->setEnabled(selected);
    m_deleteButton->setEnabled(selected);
}
