/*
 * Shows one roaster's basic settings and stores each edit as it happens, with no save step. setKey
 * picks the roaster and loads its values; from then on a widget's signal runs its update slot,
 * which passes the settings key and the new value to write. All of them depend on m_roasterKey,
 * which decides the group that write opens. A name edit is also announced through nameChanged, so
 * that lists showing the name can follow.
 */
#include "config/RoasterConfigPage.h"

#include "acquisition/RoasterSettings.h"
#include "widgets/WeightEdit.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>

using Keys = RoasterSettings::RoasterKeys;
using Fields = RoasterSettings::RoasterFields;

RoasterConfigPage::RoasterConfigPage()
    : m_name(new QLineEdit)
    , m_databaseId(new QSpinBox)
    , m_minimumWeight(new WeightEdit)
    , m_maximumWeight(new WeightEdit)
    , m_interval(new QSpinBox)
{
    // Ranges are set before the signals are connected: a range that excludes a spin box's initial
    // 0 changes its value, and the slot would then write under a roaster key that is still empty.
    m_databaseId->setRange(Fields::DatabaseId.minimum, Fields::DatabaseId.maximum);
    m_interval->setRange(Fields::MeasurementInterval.minimum, Fields::MeasurementInterval.maximum);

    auto* inner = new QWidget;
    auto* form = new QFormLayout(inner);
    form->addRow(tr("Name: "), m_name);
    form->addRow(tr("Database ID: "), m_databaseId);
    form->addRow(tr("Minimum Batch Weight: "), m_minimumWeight);
    form->addRow(tr("Maximum Batch Weight: "), m_maximumWeight);
    form->addRow(tr("Measurement Interval (ms):"), m_interval);
    setWidget(inner);
    setWidgetResizable(true);

    // textEdited fires for typing but not for setText, so loading a name in setKey neither writes
    // it nor emits nameChanged.
    connect(m_name, &QLineEdit::textEdited, this, &RoasterConfigPage::updateName);
    connect(m_databaseId, &QSpinBox::valueChanged, this, &RoasterConfigPage::updateDatabaseId);
    connect(m_minimumWeight, &WeightEdit::valueChanged, this,
            &RoasterConfigPage::updateMinimumBatchValue);
    connect(m_minimumWeight, &WeightEdit::unitTextChanged, this,
            &RoasterConfigPage::updateMinimumBatchUnit);
    connect(m_maximumWeight, &WeightEdit::valueChanged, this,
            &RoasterConfigPage::updateMaximumBatchValue);
    connect(m_maximumWeight, &WeightEdit::unitTextChanged, this,
            &RoasterConfigPage::updateMaximumBatchUnit);
    connect(m_interval, &QSpinBox::valueChanged, this, &RoasterConfigPage::updateInterval);
}

void RoasterConfigPage::setKey(const QString& key)
{
    // Before the first load m_roasterKey is empty, so an empty key also returns here and leaves
    // the widgets as built.
    if (key == m_roasterKey) {
        return;
    }
    // Remembered first: every widget whose shown value changes writes it
    // back into this roaster's group, so a value out of range is stored as
    // the widget shows it.
    m_roasterKey = key;
    QSettings settings;
    settings.beginGroup(RoasterSettings::roasterGroup(key));
    const QString defaultUnit = QLatin1String(Keys::DefaultWeightUnit);
    m_name->setText(settings.value(Keys::Name).toString());
    // If the box shows 3 and the new roaster has 7, setValue emits valueChanged and 7 is written
    // to the new group; an equal value emits nothing.
    m_databaseId->setValue(Fields::DatabaseId.widgetValue(settings));
    m_minimumWeight->setValue(Fields::MinimumBatchWeight.widgetValue(settings));
    m_minimumWeight->setUnitText(settings.value(Keys::MinimumBatchUnit, defaultUnit).toString());
    m_maximumWeight->setValue(Fields::MaximumBatchWeight.widgetValue(settings));
    m_maximumWeight->setUnitText(settings.value(Keys::MaximumWeightUnit, defaultUnit).toString());
    m_interval->setValue(Fields::MeasurementInterval.widgetValue(settings));
}

void RoasterConfigPage::updateName(QString name)
{
    write(Keys::Name, name);
    // Emitted after the write, because RoasterConfigWindow answers by having the selectors reload
    // from the settings, where the new name must already be.
    emit nameChanged(name);
}

void RoasterConfigPage::updateDatabaseId(int id)
{
    write(Keys::DatabaseId, id);
}

void RoasterConfigPage::updateMinimumBatchValue(double v)
{
    write(Keys::MinimumBatchWeight, v);
}

void RoasterConfigPage::updateMinimumBatchUnit(QString unit)
{
    write(Keys::MinimumBatchUnit, unit);
}

void RoasterConfigPage::updateMaximumBatchValue(double v)
{
    write(Keys::MaximumBatchWeight, v);
}

void RoasterConfigPage::updateMaximumBatchUnit(QString unit)
{
    write(Keys::MaximumWeightUnit, unit);
}

void RoasterConfigPage::updateInterval(int ms)
{
    write(Keys::MeasurementInterval, ms);
}

// Each call opens its own QSettings and builds the group from m_roasterKey, so it can run while
// setKey still has a group open.
void RoasterConfigPage::write(const char* key, const QVariant& value) const
{
    QSettings settings;
    settings.beginGroup(RoasterSettings::roasterGroup(m_roasterKey));
    settings.setValue(key, value);
}
