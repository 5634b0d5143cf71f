/*
 * Edits a roaster's translation settings and stores each change at once. setKey chooses the
 * roaster and loads its values; afterwards the widgets' signals run the update slots, which all go
 * through write into the group derived from m_roasterKey. Loading can set off the same signals, so
 * the key has to be switched before any widget is filled.
 */
#include "config/TranslationConfigPage.h"

#include "acquisition/RoasterSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>

using Keys = RoasterSettings::TranslationKeys;
using Fields = RoasterSettings::TranslationFields;

TranslationConfigPage::TranslationConfigPage()
    : m_column(new QLineEdit)
    , m_autoEnabled(new QCheckBox(tr("Enable Automatic Translation")))
    , m_threshold(new QSpinBox)
    , m_skip(new QSpinBox)
{
    // Set before the connections below, so that a value moved by its new range is not written
    // while no roaster is chosen.
    m_threshold->setRange(Fields::Threshold.minimum, Fields::Threshold.maximum);
    m_skip->setRange(Fields::Skip.minimum, Fields::Skip.maximum);

    auto* inner = new QWidget;
    auto* form = new QFormLayout(inner);
    form->addRow(tr("Channel: "), m_column);
    form->addRow(m_autoEnabled);
    form->addRow(tr("Value: "), m_threshold);
    form->addRow(tr("Initial Duration Skip: "), m_skip);
    setWidget(inner);
    setWidgetResizable(true);

    // Only typing emits textEdited, so the setText in setKey writes nothing back.
    connect(m_column, &QLineEdit::textEdited, this, &TranslationConfigPage::updateColumn);
    // stateChanged delivers a Qt::CheckState as an int; everything but Unchecked counts as
    // enabled.
    connect(m_autoEnabled, &QCheckBox::stateChanged, this,
            [this](int state) { updateAuto(state != Qt::Unchecked); });
    connect(m_threshold, &QSpinBox::valueChanged, this, &TranslationConfigPage::updateThreshold);
    connect(m_skip, &QSpinBox::valueChanged, this, &TranslationConfigPage::updateSkip);
}

void TranslationConfigPage::setKey(const QString& roasterKey)
{
    if (roasterKey == m_roasterKey) {
        return;
    }
    // Remembered first: a value that differs from the one shown is written
    // back into this roaster's group as it is set.
    m_roasterKey = roasterKey;
    QSettings settings;
    settings.beginGroup(RoasterSettings::translationGroup(roasterKey));
    m_column->setText(settings.value(Keys::Column).toString());
    // Automatic translation is off for a roaster that has no stored choice.
    m_autoEnabled->setChecked(settings.value(Keys::AutoEnabled, false).toBool());
    m_threshold->setValue(Fields::Threshold.widgetValue(settings));
    m_skip->setValue(Fields::Skip.widgetValue(settings));
}

void TranslationConfigPage::updateColumn(const QString& column)
{
    write(Keys::Column, column);
}

void TranslationConfigPage::updateAuto(bool autoEnabled)
{
    write(Keys::AutoEnabled, autoEnabled);
}

void TranslationConfigPage::updateThreshold(int value)
{
    write(Keys::Threshold, value);
}

void TranslationConfigPage::updateSkip(int seconds)
{
    write(Keys::Skip, seconds);
}

// The group is built anew from m_roasterKey on each call, so a value goes to the roaster chosen
// last.
void TranslationConfigPage::write(const char* key, const QVariant& value) const
{
    QSettings settings;
    settings.beginGroup(RoasterSettings::translationGroup(m_roasterKey));
    settings.setValue(key, value);
}
