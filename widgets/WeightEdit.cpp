/*
 * Joins a spin box and a unit list into one value-and-unit field. Each unit has a translated label
 * and a fixed code as item data; reading, setting and notifying use the code, so stored units
 * don't depend on the language.
 */
#include "widgets/WeightEdit.h"

#include "util/StoredQuantity.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>

WeightEdit::WeightEdit(QWidget* parent)
    : QWidget(parent)
    , m_spinBox(new QDoubleSpinBox)
    , m_units(new QComboBox)
{
    m_spinBox->setMaximum(MaximumStoredQuantity);
    m_units->addItem(tr("Lb"), QStringLiteral("Lb"));
    m_units->addItem(tr("Kg"), QStringLiteral("Kg"));
    m_units->addItem(tr("g"), QStringLiteral("g"));
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_spinBox);
    layout->addWidget(m_units);
    setLayout(layout);
    connect(m_spinBox, &QDoubleSpinBox::valueChanged, this, &WeightEdit::valueChanged);
    connect(m_units, &QComboBox::currentIndexChanged, this, &WeightEdit::handleUnitIndexChange);
}

double WeightEdit::value() const
{
    return m_spinBox->value();
}

int WeightEdit::decimals() const
{
    return m_spinBox->decimals();
}

QString WeightEdit::unitText() const
{
    return m_units->currentData().toString();
}

// The spin box rounds to its current decimals, so set those first: at 2 decimals, 1.234 becomes
// 1.23.
void WeightEdit::setValue(double value)
{
    m_spinBox->setValue(value);
}

void WeightEdit::setDecimals(int precision)
{
    m_spinBox->setDecimals(precision);
}

// An unknown code gives index -1, which clears the choice; unitText() is then empty.
void WeightEdit::setUnitText(QString unit)
{
    m_units->setCurrentIndex(m_units->findData(unit));
}

void WeightEdit::handleUnitIndexChange()
{
    emit unitTextChanged(unitText());
}
