/*
 * Edits the rate settings of one channel in a form. setKey remembers a settings group and fills
 * the widgets from it, and saveSettings writes all four values back to that same group. Nothing is
 * stored in between, so edits are dropped unless the owner calls saveSettings, and setKey has to
 * come first.
 */
#include "config/RateConfigPage.h"

#include "acquisition/RoasterSettings.h"
#include "config/ColorButton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>

using Keys = RoasterSettings::ChannelKeys;
using Fields = RoasterSettings::ChannelFields;

RateConfigPage::RateConfigPage()
    : m_scale(new QSpinBox)
    , m_name(new QLineEdit)
    , m_record(new QCheckBox(tr("Record")))
    , m_color(new ColorButton)
{
    // A QSpinBox clamps what setValue gives it, by default to 0 to 99, so the range must stand
    // before setKey loads a value.
    m_scale->setRange(Fields::RateScale.minimum, Fields::RateScale.maximum);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Rate Name"), m_name);
    form->addRow(tr("Scaling (seconds)"), m_scale);
    form->addRow(m_record);
    form->addRow(tr("Color"), m_color);
}

void RateConfigPage::setKey(const QString& group)
{
    m_group = group;
    QSettings settings;
    settings.beginGroup(group);
    m_scale->setValue(Fields::RateScale.widgetValue(settings));
    m_name->setText(settings.value(Keys::RateName, tr("Rate")).toString());
    m_record->setChecked(settings.value(Keys::LogRate, true).toBool());
    // A group without a stored colour yields an invalid QColor here, not a default one.
    m_color->setColor(settings.value(Keys::RateColor).value<QColor>());
}

void RateConfigPage::saveSettings()
{
    QSettings settings;
    settings.beginGroup(m_group);
    settings.setValue(Keys::RateScale, m_scale->value());
    settings.setValue(Keys::RateName, m_name->text());
    settings.setValue(Keys::LogRate, m_record->isChecked());
    settings.setValue(Keys::RateColor, m_color->color());
}
