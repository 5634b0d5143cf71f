/*
 * Edits the settings group of one DI-145 input. setKey() loads the group into the widgets and
 * hands the same group to the five sub-pages; saveSettings() writes this page's fields and then
 * has the sub-pages save in the same order. setKey() has to come first, because saving goes to the
 * group it remembered. The fields on the first tab reach the settings only through saveSettings(),
 * so editing them alone changes nothing stored.
 */
#include "config/DI145ChannelConfigPage.h"

#include "acquisition/RoasterSettings.h"
#include "config/CalibrationConfigPage.h"
#include "config/ChannelActionConfigPage.h"
#include "config/DisplayConfigPage.h"
#include "config/RateConfigPage.h"
#include "config/SmoothingConfigPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using ChannelKeys = RoasterSettings::ChannelKeys;
using Fields = RoasterSettings::ChannelFields;
using InputKeys = RoasterSettings::DI145ChannelKeys;

namespace {

// The limits come from the field's definition. QSpinBox pulls a value given to setValue() into its
// range, so a loaded count cannot end up outside them.
QSpinBox* countBox(const IntField& field)
{
    auto* box = new QSpinBox;
    box->setRange(field.minimum, field.maximum);
    return box;
}

} // namespace

DI145ChannelConfigPage::DI145ChannelConfigPage()
    : m_enabled(new QCheckBox(tr("Enable Channel")))
    , m_name(new QLineEdit)
    , m_unit(new QComboBox)
    , m_measuredLower(countBox(Fields::MeasuredLower))
    , m_mappedLower(countBox(Fields::MappedLower))
    , m_measuredUpper(countBox(Fields::MeasuredUpper))
    , m_mappedUpper(countBox(Fields::MappedUpper))
    , m_clamp(new QCheckBox(tr("Clamp")))
    , m_display(new DisplayConfigPage)
    , m_rate(new RateConfigPage)
    , m_smoothing(new SmoothingConfigPage)
    , m_calibration(new CalibrationConfigPage)
    , m_actions(new ChannelActionConfigPage)
{
    // The order of the items is part of the stored format: saveSettings() writes the index, so
    // Temperature is 0 and Unitless is 1, whatever the language. Reordering them would change the
    // meaning of existing settings.
    m_unit->addItem(tr("Temperature"));
    m_unit->addItem(tr("Unitless"));

    auto* channel = new QWidget;
    auto* form = new QFormLayout(channel);
    form->addRow(m_enabled);
    form->addRow(tr("Channel Name"), m_name);
    form->addRow(tr("Data Type"), m_unit);
    form->addRow(tr("Low Input"), m_measuredLower);
    form->addRow(tr("Low Output"), m_mappedLower);
    form->addRow(tr("High Input"), m_measuredUpper);
    form->addRow(tr("High Output"), m_mappedUpper);
    form->addRow(m_clamp);

    auto* tabs = new QTabWidget;
    tabs->addTab(channel, tr("Channel"));
    tabs->addTab(m_display, tr("Display"));
    tabs->addTab(m_rate, tr("Rate"));
    tabs->addTab(m_smoothing, tr("Smoothing"));
    tabs->addTab(m_calibration, tr("Calibration"));
    tabs->addTab(m_actions, tr("Actions"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

void DI145ChannelConfigPage::setKey(const QString& group)
{
    m_group = group;
    {
        QSettings settings;
        settings.beginGroup(group);
        // Missing entries fall back to the defaults given here: a new channel starts disabled,
        // with data type 0 and without clamping.
        m_enabled->setChecked(settings.value(InputKeys::Enabled, false).toBool());
        m_name->setText(settings.value(InputKeys::Name, tr("Channel Name")).toString());
        m_unit->setCurrentIndex(settings.value(InputKeys::Unit, 0).toInt());
        m_measuredLower->setValue(Fields::MeasuredLower.widgetValue(settings));
        m_mappedLower->setValue(Fields::MappedLower.widgetValue(settings));
        m_measuredUpper->setValue(Fields::MeasuredUpper.widgetValue(settings));
        m_mappedUpper->setValue(Fields::MappedUpper.widgetValue(settings));
        m_clamp->setChecked(settings.value(ChannelKeys::Clamp, false).toBool());
    }
    // The sub-pages work in the same group, so a key added on this page must differ from the ones
    // they use.
    m_display->setKey(group);
    m_rate->setKey(group);
    m_smoothing->setKey(group);
    m_calibration->setKey(group);
    m_actions->setKey(group);
}

void DI145ChannelConfigPage::saveSettings()
{
    {
        QSettings settings;
        settings.beginGroup(m_group);
        settings.setValue(InputKeys::Enabled, m_enabled->isChecked());
        settings.setValue(InputKeys::Name, m_name->text());
        settings.setValue(InputKeys::Unit, m_unit->currentIndex());
        // No widget stands for this switch: a save turns the gross calibration on, whatever the
        // four count boxes hold.
        settings.setValue(ChannelKeys::GrossCalibration, true);
        settings.setValue(ChannelKeys::MeasuredLower, m_measuredLower->value());
        settings.setValue(ChannelKeys::MappedLower, m_mappedLower->value());
        settings.setValue(ChannelKeys::MeasuredUpper, m_measuredUpper->value());
        settings.setValue(ChannelKeys::MappedUpper, m_mappedUpper->value());
        settings.setValue(ChannelKeys::Clamp, m_clamp->isChecked());
    }
    m_display->saveSettings();
    m_rate->saveSettings();
    m_smoothing->saveSettings();
    m_calibration->saveSettings();
    m_actions->saveSettings();
}
