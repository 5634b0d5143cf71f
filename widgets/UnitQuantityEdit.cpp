/*
 * Combines a number field and a unit box into one widget that passes on their signals. Units have
 * to be added before selectDefault() is called, which picks the remembered one and switches on the
 * saving of later choices. Until then a unit change is signalled but not stored.
 */
#include "widgets/UnitQuantityEdit.h"

#include "widgets/NumericEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSettings>

UnitQuantityEdit::UnitQuantityEdit(QWidget* parent)
    : QWidget(parent)
    , m_number(new NumericEdit)
    , m_units(new QComboBox)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_number);
    layout->addWidget(m_units);
    setLayout(layout);
    // Forwarded signal to signal, so receivers see the evaluated text.
    connect(m_number, &QLineEdit::editingFinished, this, &UnitQuantityEdit::editingFinished);
    connect(m_number, &QLineEdit::textChanged, this, &UnitQuantityEdit::textChanged);
    connect(m_units, &QComboBox::currentIndexChanged, this, &UnitQuantityEdit::handleUnitChange);
}

void UnitQuantityEdit::addUnit(const QString& text, const QVariant& unitData)
{
    // The first unit added to the empty box becomes the current one, so currentIndexChanged is
    // already emitted here.
    m_units->addItem(text, unitData);
}

void UnitQuantityEdit::selectDefault(const QString& settingsKey, const QVariant& defaultData)
{
    const QVariant stored = QSettings().value(settingsKey, defaultData);
    // A stored value that matches no unit gives index -1, which leaves no unit selected and
    // currentUnitData() invalid.
    m_units->setCurrentIndex(m_units->findData(stored));
    // Set only now, so the selection just made is not written back.
    m_settingsKey = settingsKey;
}

int UnitQuantityEdit::currentUnitIndex() const
{
    return m_units->currentIndex();
}

QVariant UnitQuantityEdit::currentUnitData() const
{
    return m_units->currentData();
}

double UnitQuantityEdit::value(bool* ok) const
{
    // Text that is no finite number yields 0.0, so only ok or isValid() tells it from a real zero.
    return m_number->value(ok);
}

bool UnitQuantityEdit::isValid() const
{
    return m_number->isValid();
}

void UnitQuantityEdit::setValue(double newValue)
{
    // Setting the number this way can emit textChanged but not editingFinished, which is kept for
    // the user's own editing.
    m_number->setValue(newValue);
}

void UnitQuantityEdit::handleUnitChange(int index)
{
    // Stored before the signal, so its receivers find the new choice.
    if (!m_settingsKey.isEmpty()) {
        QSettings().setValue(m_settingsKey, m_units->currentData());
    }
    emit currentIndexChanged(index);
}
