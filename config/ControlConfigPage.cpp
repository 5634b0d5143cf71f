/*
 * Keeps a list view in step with the stored control list of one roaster. Changes go to the
 * settings first, and setKey then rebuilds the rows from them, so no row is patched in place.
 * Adding and editing hand a dialog to ConfigDialogOpener and return at once; the reload follows
 * when that dialog is accepted.
 */
#include "config/ControlConfigPage.h"

#include "acquisition/RoasterSettings.h"
#include "config/ButtonDialog.h"
#include "config/ConfigDialogOpener.h"
#include "config/KeyListPanel.h"

#include <QMenu>
#include <QPushButton>
#include <QSettings>

ControlConfigPage::ControlConfigPage()
    : m_list(new KeyListPanel(tr("Edit Control"), tr("Delete Control")))
{
    auto* addButton = new QPushButton(tr("Add Control"));
    auto* addMenu = new QMenu(addButton);
    connect(addMenu->addAction(tr("Button")), &QAction::triggered, this,
            &ControlConfigPage::newButton);
    addButton->setMenu(addMenu);

    m_list->placeIn(this, addButton);
    m_list->connectTo(this, &ControlConfigPage::editControl, &ControlConfigPage::handleEditButton,
                      &ControlConfigPage::handleDeleteButton,
                      &ControlConfigPage::handleSelectionChange);
}

// Reloads pass m_roasterKey itself as key. The assignment then changes nothing, so key can still
// be read in the loop.
void ControlConfigPage::setKey(const QString& key)
{
    m_roasterKey = key;
    m_list->clear();
    QSettings settings;
    for (const QString& controlKey :
         RoasterSettings::readKeyList(settings, RoasterSettings::controlListPath(key))) {
        // An entry without a usable key is listed only to be deleted.
        const QString name = RoasterSettings::isUsableKey(controlKey)
            ? RoasterSettings::control(settings, controlSettingsGroup(key, controlKey)).name
            : QString();
        m_list->appendEntry(name, controlKey);
    }
}

QString ControlConfigPage::controlSettingsGroup(const QString& roasterKey,
                                                const QString& controlKey)
{
    return RoasterSettings::controlGroup(roasterKey, controlKey);
}

void ControlConfigPage::addToControlList(const QString& controlKey)
{
    RoasterSettings::appendToKeyList(RoasterSettings::controlListPath(m_roasterKey), controlKey);
    setKey(m_roasterKey);
}

// The new key is in no list until the dialog is accepted, so cancelling adds no entry. The group
// and the list path are fixed now for the roaster on show, while the reload reads m_roasterKey
// when it runs.
void ControlConfigPage::newButton()
{
    const QString controlKey = RoasterSettings::newKey();
    auto* dialog = new ButtonDialog;
    dialog->setKey(controlSettingsGroup(m_roasterKey, controlKey));
    ConfigDialogOpener::openForNewEntry(dialog, RoasterSettings::controlListPath(m_roasterKey),
                                        controlKey, this, [this] { setKey(m_roasterKey); });
}

void ControlConfigPage::editControl(QModelIndex index)
{
    const QString controlKey = index.data(KeyListPanel::KeyRole).toString();
    const QString group = controlSettingsGroup(m_roasterKey, controlKey);
    // Activating a row and the edit button both end up here, so the test covers both. A control
    // that is not a button is listed but opens nothing.
    if (!RoasterSettings::isUsableKey(controlKey) || !RoasterSettings::control(group).isButton()) {
        return;
    }
    auto* dialog = new ButtonDialog;
    dialog->setKey(group);
    ConfigDialogOpener::open(dialog, this, [this] { setKey(m_roasterKey); });
}

void ControlConfigPage::handleEditButton()
{
    // Each selected button gets its own dialog. None of them blocks, and the rows are rebuilt only
    // after one is accepted, so the indexes hold throughout the loop.
    for (const QModelIndex& index : m_list->selectedIndexes()) {
        editControl(index);
    }
}

void ControlConfigPage::handleDeleteButton()
{
    const QString roasterKey = m_roasterKey;
    m_list->removeSelected(
        RoasterSettings::controlListPath(roasterKey),
        [roasterKey](const QString& key) { return controlSettingsGroup(roasterKey, key); });
    // Has to follow the removal, because the reload empties the view and with it the selection
    // that removeSelected works from.
    setKey(m_roasterKey);
}

void ControlConfigPage::handleSelectionChange()
{
    m_list->updateButtons();
}
