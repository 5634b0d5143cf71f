#ifndef DEVICECONFIGPAGE_H
#define DEVICECONFIGPAGE_H

#include <QModelIndex>
#include <QScrollArea>
#include <QString>

class KeyListPanel;

// The "Devices" tab: the roaster's data-acquisition devices, in the order of
// its "deviceList", each configured in the dialog of its driver.
class DeviceConfigPage : public QScrollArea
{
    Q_OBJECT

public:
    DeviceConfigPage();

    // Shows the devices of the roaster; reloads also for the key it holds.
    void setKey(const QString& key);
    static QString deviceSettingsGroup(const QString& roasterKey, const QString& deviceKey);
    void addToDeviceList(const QString& deviceKey);

public slots:
    void newPhidget22Temperature();
    void newDI145();
    void editDevice(QModelIndex index);
    void handleEditButton();
    void handleDeleteButton();
    void handleSelectionChange();

private:
    template<typename Dialog>
    void newDevice();
    template<typename Dialog>
    void editWith(const QString& group);

    QString m_roasterKey;
    KeyListPanel* m_list;
};

#endif
