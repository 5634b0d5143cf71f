/*
 * Edits how one channel is shown and logged. setKey() remembers the group and fills the widgets
 * from it; saveSettings() writes all five values back to that group. Editing alone stores nothing,
 * so the page's owner has to call saveSettings(), and setKey() before it.
 */
#include "config/DisplayConfigPage.h"

#include "acquisition/RoasterSettings.h"
#include "config/ColorButton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSettings>
#include <QSpinBox>

using Keys = RoasterSettings::ChannelKeys;
using Fields = RoasterSettings::ChannelFields;

DisplayConfigPage::DisplayConfigPage()
    : m_color(new ColorButton)
    , m_showIndicator(new QCheckBox(tr("Show Indicator")))
    , m_logChannel(new QCheckBox(tr("Record Measurements")))
    , m_limitPrecision(new QCheckBox(tr("Limit Precision")))
    , m_decimalPlaces(new QSpinBox)
{
    // The range must be in place before setKey() loads a value: QSpinBox's own 0 to 99 could admit
    // one that the field does not allow.
    m_decimalPlaces->setRange(Fields::DecimalPlaces.minimum, Fields::DecimalPlaces.maximum);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Color"), m_color);
    form->addRow(m_showIndicator);
    form->addRow(m_logChannel);
    form->addRow(m_limitPrecision);
    form->addRow(tr("Decimal Places"), m_decimalPlaces);
}

void DisplayConfigPage::setKey(const QString& group)
{
    m_group = group;
    QSettings settings;
    settings.beginGroup(group);
    // Without stored entries a channel starts red, with its indicator and recording on and its
    // precision not limited.
    m_color->setColor(settings.value(Keys::Color, QColor(Qt::red)).value<QColor>());
    m_showIndicator->setChecked(settings.value(Keys::ShowIndicator, true).toBool());
    m_logChannel->setChecked(settings.value(Keys::LogChannel, true).toBool());
    m_limitPrecision->setChecked(settings.value(Keys::LimitPrecision, false).toBool());
    m_decimalPlaces->setValue(Fields::DecimalPlaces.widgetValue(settings));
}

void DisplayConfigPage::saveSettings()
{
    QSettings settings;
    settings.beginGroup(m_group);
    settings.setValue(Keys::Color, m_color->color());
    settings.setValue(Keys::ShowIndicator, m_showIndicator->isChecked());
    settings.setValue(Keys::LogChannel, m_logChannel->isChecked());
    settings.setValue(Keys::LimitPrecision, m_limitPrecision->isChecked());
    settings.setValue(Keys::DecimalPlaces, m_decimalPlaces->value());
}
