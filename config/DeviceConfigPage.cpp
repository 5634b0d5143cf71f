/*
 * Shows the devices of one roaster and opens the dialog that fits each. For a new device the menu
 * entry decides the dialog type, for an existing one its stored settings do. Two templates hold
 * the steps common to all dialog types, which need a default constructor, a setKey taking the
 * group and QDialog as base. After an accepted dialog or a deletion, setKey rebuilds the rows from
 * the settings.
 */
#include "config/DeviceConfigPage.h"

#include "acquisition/RoasterSettings.h"
#include "config/ConfigDialogOpener.h"
#include "config/DI145ConfigDialog.h"
#include "config/KeyListPanel.h"
#include "config/Phidget22TemperatureDialog.h"

#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardItem>
#include <QTextDocument>

DeviceConfigPage::DeviceConfigPage()
    : m_list(new KeyListPanel(tr("Edit Device Configuration"), tr("Delete Device Configuration")))
{
    auto* addButton = new QPushButton(tr("Add Device"));
    auto* addMenu = new QMenu(addButton);
    connect(addMenu->addAction(tr("Phidget 22 Temperature Channel")), &QAction::triggered, this,
            &DeviceConfigPage::newPhidget22Temperature);
    connect(addMenu->addAction(tr("DATAQ DI-145")), &QAction::triggered, this,
            &DeviceConfigPage::newDI145);
    addButton->setMenu(addMenu);

    m_list->placeIn(this, addButton);
    m_list->connectTo(this, &DeviceConfigPage::editDevice, &DeviceConfigPage::handleEditButton,
                      &DeviceConfigPage::handleDeleteButton,
                      &DeviceConfigPage::handleSelectionChange);
}

void DeviceConfigPage::setKey(const QString& key)
{
    m_roasterKey = key;
    m_list->clear();
    QSettings settings;
    for (const QString& deviceKey :
         RoasterSettings::readKeyList(settings, RoasterSettings::deviceListPath(key))) {
        // An entry without a usable key is listed only to be deleted.
        const DeviceSettings device = RoasterSettings::isUsableKey(deviceKey)
            ? RoasterSettings::device(settings, deviceSettingsGroup(key, deviceKey))
            : DeviceSettings();
        // The key is kept with the row because editing finds the device by it; a name may be empty
        // or occur twice.
        QStandardItem* item = m_list->appendEntry(device.name, deviceKey);
        // Both places are filled in one call, so a %2 inside the driver text stays as it is
        // instead of being replaced by the identifier.
        const QString tip = QStringLiteral("%1: %2").arg(device.driver, device.deviceIdentifier);
        // A tool tip that looks like markup would be shown as such.
        item->setToolTip(
            Qt::mightBeRichText(tip) ? QStringLiteral("<p>%1</p>").arg(tip.toHtmlEscaped()) : tip);
    }
}

QString DeviceConfigPage::deviceSettingsGroup(const QString& roasterKey, const QString& deviceKey)
{
    return RoasterSettings::deviceGroup(roasterKey, deviceKey);
}

void DeviceConfigPage::addToDeviceList(const QString& deviceKey)
{
    RoasterSettings::appendToKeyList(RoasterSettings::deviceListPath(m_roasterKey), deviceKey);
    setKey(m_roasterKey);
}

void DeviceConfigPage::newPhidget22Temperature()
{
    newDevice<Phidget22TemperatureDialog>();
}

void DeviceConfigPage::newDI145()
{
    newDevice<DI145ConfigDialog>();
}

// The template can be defined in this source file because it is private and used only by the two
// slots above. The key it makes is listed on acceptance, so a cancelled dialog adds no device.
template<typename Dialog>
void DeviceConfigPage::newDevice()
{
    const QString deviceKey = RoasterSettings::newKey();
    auto* dialog = new Dialog;
    dialog->setKey(deviceSettingsGroup(m_roasterKey, deviceKey));
    ConfigDialogOpener::openForNewEntry(dialog, RoasterSettings::deviceListPath(m_roasterKey),
                                        deviceKey, this, [this] { setKey(m_roasterKey); });
}

void DeviceConfigPage::editDevice(QModelIndex index)
{
    const QString deviceKey = index.data(KeyListPanel::KeyRole).toString();
    if (!RoasterSettings::isUsableKey(deviceKey)) {
        return;
    }
    const QString group = deviceSettingsGroup(m_roasterKey, deviceKey);
    const DeviceSettings device = RoasterSettings::device(group);
    // A device of neither kind opens no dialog. Its row stays in the list, where it can still be
    // deleted.
    if (device.isPhidget22Temperature()) {
        editWith<Phidget22TemperatureDialog>(group);
    } else if (device.isDI145()) {
        editWith<DI145ConfigDialog>(group);
    }
}

// The key is already in the device list, so this uses open, which only reloads the page, and not
// openForNewEntry, which would also append the key.
template<typename Dialog>
void DeviceConfigPage::editWith(const QString& group)
{
    auto* dialog = new Dialog;
    dialog->setKey(group);
    ConfigDialogOpener::open(dialog, this, [this] { setKey(m_roasterKey); });
}

void DeviceConfigPage::handleEditButton()
{
    // The dialogs open without blocking, so with several devices selected they are all open
    // together.
    for (const QModelIndex& index : m_list->selectedIndexes()) {
        editDevice(index);
    }
}

void DeviceConfigPage::handleDeleteButton()
{
    const QString roasterKey = m_roasterKey;
    m_list->removeSelected(
        RoasterSettings::deviceListPath(roasterKey),
        [roasterKey](const QString& key) { return deviceSettingsGroup(roasterKey, key); });
    // The reload clears the selection, so it can only come after removeSelected has used it.
    setKey(m_roasterKey);
}

void DeviceConfigPage::handleSelectionChange()
{
    m_list->updateButtons();
}
