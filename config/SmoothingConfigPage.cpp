/*
 * Edits the two smoothing settings of one channel. setKey loads them from a settings group and
 * remembers it; saveSettings writes both back there, and until it is called no edit is stored.
 */
#include "config/SmoothingConfigPage.h"

#include "acquisition/RoasterSettings.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSettings>
#include <QSpinBox>

using Keys = RoasterSettings::ChannelKeys;
using Fields = RoasterSettings::ChannelFields;

SmoothingConfigPage::SmoothingConfigPage()
    : m_weight(new QDoubleSpinBox)
    , m_window(new QSpinBox)
{
    // Decimals come first because QDoubleSpinBox rounds its limits to them: at the default of two,
    // a limit of 0.001 would become 0.
    m_weight->setDecimals(Fields::EwmaAlpha.decimals);
    m_weight->setRange(Fields::EwmaAlpha.minimum, Fields::EwmaAlpha.maximum);
    // One arrow click moves 0.25 to 0.26.
    m_weight->setSingleStep(0.01);
    m_window->setRange(Fields::SmoothingWindow.minimum, Fields::SmoothingWindow.maximum);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Current Measurement Weight"), m_weight);
    form->addRow(tr("Smoothing Window (seconds)"), m_window);
}

void SmoothingConfigPage::setKey(const QString& group)
{
    m_group = group;
    QSettings settings;
    settings.beginGroup(group);
    m_weight->setValue(Fields::EwmaAlpha.widgetValue(settings));
    m_window->setValue(Fields::SmoothingWindow.widgetValue(settings));
}

void SmoothingConfigPage::saveSettings()
{
    QSettings settings;
    settings.beginGroup(m_group);
    settings.setValue(Keys::EwmaAlpha, m_weight->value());
    settings.setValue(Keys::SmoothingWindow, m_window->value());
}
