/*
 * Edits one temperature channel with a chooser of detected channels, text fields for its address
 * and four shared channel pages. Choosing an entry copies its address into the fields and its
 * subclass into m_subclass, which has no field of its own and decides which sensor choices are
 * visible. setKey loads all of this from a group and must come before acceptance, since
 * saveSettings writes to the group it stored. The dialog writes its own values first and then lets
 * the pages write theirs.
 */
#include "config/Phidget22TemperatureDialog.h"

#include "acquisition/RoasterSettings.h"
#include "config/CalibrationConfigPage.h"
#include "config/ConfigDialogLayout.h"
#include "config/DisplayConfigPage.h"
#include "config/Phidget22ChannelSelector.h"
#include "config/RateConfigPage.h"
#include "config/SmoothingConfigPage.h"
#include "config/StillListedCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

using Keys = RoasterSettings::DeviceKeys;
using Fields = RoasterSettings::Phidget22Fields;

namespace {

constexpr int TemperatureSensorClass = 28;
constexpr int RtdSubclass = 32;
constexpr int ThermocoupleSubclass = 33;
// These are positions in m_sensorPages, so their order must match the order in which the
// constructor adds the pages.
enum SensorPage { NoSensorPage, ThermocouplePage, RtdPage };

// The entries carry the library's own codes.
QComboBox* choice(const QList<std::pair<const char*, int>>& entries)
{
    // The first item added to an empty box becomes the current one, so the box starts on its first
    // entry until selectCode sets it.
    auto* box = new QComboBox;
    for (const auto& [text, code] : entries) {
        box->addItem(QString::fromLatin1(text), code);
    }
    return box;
}

// Ends with no selection both when there is no code and when the box has no entry for it, since
// findData then returns -1 too. A thermocouple code of 2 is found at index 1, K-Type.
void selectCode(QComboBox* box, const QSettings& settings, const IntField& field)
{
    const std::optional<int> code = field.choiceValue(settings);
    box->setCurrentIndex(code ? box->findData(*code) : -1);
}

} // namespace

Phidget22TemperatureDialog::Phidget22TemperatureDialog()
    : m_chooser(new Phidget22ChannelSelector(TemperatureSensorClass))
    , m_name(new QLineEdit)
    , m_serialNumber(new QLineEdit)
    , m_hubPort(new QLineEdit)
    , m_channelIndex(new QLineEdit)
    , m_sensorPages(new QStackedLayout)
    , m_thermocoupleType(choice({{"J-Type", 1}, {"K-Type", 2}, {"E-Type", 3}, {"T-Type", 4}}))
    , m_rtdType(
          choice({{"PT100 3850", 1}, {"PT1000 3850", 2}, {"PT100 3920", 3}, {"PT1000 3920", 4}}))
    , m_rtdWiring(choice({{"2 Wire", 1}, {"3 Wire", 2}, {"4 Wire", 3}}))
    , m_rate(new RateConfigPage)
    , m_smoothing(new SmoothingConfigPage)
    , m_calibration(new CalibrationConfigPage)
    , m_display(new DisplayConfigPage)
{
    m_name->setPlaceholderText(tr("Series label"));

    auto* hardware = new QWidget;
    auto* hardwareLayout = new QVBoxLayout(hardware);
    auto* form = new QFormLayout;
    form->addRow(tr("Detected Channels: "), m_chooser);
    form->addRow(tr("Channel Name: "), m_name);
    form->addRow(tr("Serial Number: "), m_serialNumber);
    form->addRow(tr("Hub Port: "), m_hubPort);
    form->addRow(tr("Channel Index: "), m_channelIndex);
    hardwareLayout->addLayout(form);
    auto* thermocouple = new QWidget;
    auto* thermocoupleForm = new QFormLayout(thermocouple);
    thermocoupleForm->addRow(tr("Thermocouple Type: "), m_thermocoupleType);
    auto* rtd = new QWidget;
    auto* rtdForm = new QFormLayout(rtd);
    rtdForm->addRow(tr("RTD Type: "), m_rtdType);
    rtdForm->addRow(tr("RTD Wiring: "), m_rtdWiring);
    // The blank page goes in first, at the position of NoSensorPage. A page inserted before the
    // others would shift them away from their SensorPage values.
    m_sensorPages->addWidget(new QWidget);
    m_sensorPages->addWidget(thermocouple);
    m_sensorPages->addWidget(rtd);
    hardwareLayout->addLayout(m_sensorPages);

    auto* tabs = new QTabWidget;
    tabs->addTab(hardware, tr("Hardware"));
    tabs->addTab(m_display, tr("Display"));
    tabs->addTab(m_rate, tr("Rate"));
    tabs->addTab(m_smoothing, tr("Smoothing"));
    tabs->addTab(m_calibration, tr("Calibration"));
    m_stillListed =
        ConfigDialogLayout::arrange(this, tabs, tr("Phidget22 Temperature Channel Configuration"));

    connect(this, &QDialog::accepted, this, &Phidget22TemperatureDialog::saveSettings);
    // Connected once the chooser has been built, so selectFromList runs only for later changes.
    // setKey does not touch the chooser, so loading a group does not overwrite the loaded address
    // with that of an entry.
    connect(m_chooser, &QComboBox::currentIndexChanged, this,
            &Phidget22TemperatureDialog::selectFromList);
}

void Phidget22TemperatureDialog::setKey(const QString& group)
{
    m_group = group;
    m_stillListed->watchGroup(group);
    {
        QSettings settings;
        settings.beginGroup(group);
        m_name->setText(settings.value(Keys::Name).toString());
        m_serialNumber->setText(settings.value(Keys::SerialNumber).toString());
        m_hubPort->setText(settings.value(Keys::HubPort).toString());
        m_channelIndex->setText(settings.value(Keys::ChannelIndex).toString());
        // Kept in the member because no widget shows it. A group that has none stored gives 0,
        // which leads to the blank sensor page.
        m_subclass = settings.value(Keys::Subclass, 0).toInt();
        selectCode(m_thermocoupleType, settings, Fields::ThermocoupleType);
        selectCode(m_rtdType, settings, Fields::RtdType);
        selectCode(m_rtdWiring, settings, Fields::RtdWiring);
    }
    // Loading sets m_subclass without going through selectFromList, so the page must be switched
    // here. Otherwise the sensor choices of a stored channel would stay hidden.
    showSensorPage();
    m_rate->setKey(group);
    m_smoothing->setKey(group);
    m_calibration->setKey(group);
    m_display->setKey(group);
}

void Phidget22TemperatureDialog::saveSettings()
{
    {
        QSettings settings;
        settings.beginGroup(m_group);
        settings.setValue(Keys::Driver, QLatin1String(Keys::Phidget22TemperatureDriver));
        settings.setValue(Keys::Name, m_name->text());
        settings.setValue(Keys::SerialNumber, m_serialNumber->text());
        settings.setValue(Keys::HubPort, m_hubPort->text());
        settings.setValue(Keys::ChannelIndex, m_channelIndex->text());
        // Comes from the last chosen entry or from loading. Typing another address by hand does
        // not change it.
        settings.setValue(Keys::Subclass, m_subclass);
        // All three sensor choices are written whichever page is visible, so a choice made on a
        // page that is now hidden is kept.
        settings.setValue(Keys::ThermocoupleType, m_thermocoupleType->currentData());
        settings.setValue(Keys::RtdType, m_rtdType->currentData());
        settings.setValue(Keys::RtdWiring, m_rtdWiring->currentData());
    }
    m_rate->saveSettings();
    m_smoothing->saveSettings();
    m_calibration->saveSettings();
    m_display->saveSettings();
}

// The channel name is left alone, so a label already typed survives the choice of another channel.
// An index of -1 has no data either and acts like the empty entry.
void Phidget22TemperatureDialog::selectFromList(int index)
{
    // The empty entry has no data: the fields empty and the subclass 0.
    using Selector = Phidget22ChannelSelector;
    m_serialNumber->setText(m_chooser->itemData(index, Selector::SerialNumberRole).toString());
    m_hubPort->setText(m_chooser->itemData(index, Selector::HubPortRole).toString());
    m_channelIndex->setText(m_chooser->itemData(index, Selector::ChannelRole).toString());
    m_subclass = m_chooser->itemData(index, Selector::SubclassRole).toInt();
    showSensorPage();
}

// Subclass 32 shows page 2 with the RTD type and wiring, 33 shows page 1 with the thermocouple
// type, and any other value shows the blank page 0.
void Phidget22TemperatureDialog::showSensorPage()
{
    m_sensorPages->setCurrentIndex(m_subclass == RtdSubclass                ? RtdPage
                                       : m_subclass == ThermocoupleSubclass ? ThermocouplePage
                                                                            : NoSensorPage);
}
