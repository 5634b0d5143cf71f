/*
 * Edits a device through a port tab and one tab for each input. The port tab is loaded and saved
 * here, while each channel page is given a group of its own and saves itself when told to. setKey
 * must come before acceptance, since saveSettings writes to the group it stored.
 */
#include "config/DI145ConfigDialog.h"

#include "acquisition/RoasterSettings.h"
#include "config/ConfigDialogLayout.h"
#include "config/DI145ChannelConfigPage.h"
#include "config/StillListedCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTabWidget>

using Keys = RoasterSettings::DeviceKeys;

DI145ConfigDialog::DI145ConfigDialog()
    : m_detectedPorts(new QComboBox)
    , m_name(new QLineEdit)
    , m_port(new QLineEdit)
{
    // A pseudo-terminal or a port that is not plugged in is typed instead.
    m_detectedPorts->addItem(QString());
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        m_detectedPorts->addItem(port.portName());
    }
    // Works in one direction: picking a port replaces the text and picking the empty entry clears
    // it, but typing or loading a port leaves the selection as it was.
    connect(m_detectedPorts, &QComboBox::currentTextChanged, m_port, &QLineEdit::setText);

    auto* portPage = new QWidget;
    auto* portForm = new QFormLayout(portPage);
    portForm->addRow(tr("Detected Ports"), m_detectedPorts);
    portForm->addRow(tr("Device Name"), m_name);
    portForm->addRow(tr("Serial Port"), m_port);
    auto* tabs = new QTabWidget;
    tabs->addTab(portPage, tr("Port"));
    for (int n = 1; n <= RoasterSettings::DI145ChannelKeys::ChannelCount; ++n) {
        auto* channel = new DI145ChannelConfigPage;
        m_channels.append(channel);
        tabs->addTab(channel, tr("Channel %1").arg(n));
    }

    m_stillListed = ConfigDialogLayout::arrange(this, tabs, tr("DATAQ DI-145 Configuration"));
    connect(this, &QDialog::accepted, this, &DI145ConfigDialog::saveSettings);
}

void DI145ConfigDialog::setKey(const QString& group)
{
    m_group = group;
    m_stillListed->watchGroup(group);
    {
        QSettings settings;
        settings.beginGroup(group);
        // A group without a stored name, such as that of a new device, starts as DI-145 with an
        // empty port.
        m_name->setText(settings.value(Keys::Name, tr("DI-145")).toString());
        m_port->setText(settings.value(Keys::Port).toString());
    }
    // Channels count from 1 and the list from 0, so the page at position 0 loads the group of
    // channel 1.
    for (int n = 1; n <= m_channels.size(); ++n) {
        m_channels.at(n - 1)->setKey(RoasterSettings::di145ChannelGroup(group, n));
    }
}

void DI145ConfigDialog::saveSettings()
{
    {
        QSettings settings;
        settings.beginGroup(m_group);
        // Written with every save, so a new device's group receives its driver here together with
        // its name and port.
        settings.setValue(Keys::Driver, QLatin1String(Keys::DI145Driver));
        settings.setValue(Keys::Name, m_name->text());
        settings.setValue(Keys::Port, m_port->text());
    }
    for (DI145ChannelConfigPage* channel : std::as_const(m_channels)) {
        channel->saveSettings();
    }
}
