/*
 * Stores each value, rate and title it is given and passes it on by signal to the displays that
 * newWidget() has connected.
 */
#include "roasting/ValueIndicatorModel.h"

#include "roasting/ValueDisplay.h"

ValueIndicatorModel::ValueIndicatorModel() = default;

QWidget* ValueIndicatorModel::newWidget()
{
    auto* display = new ValueDisplay;
    connect(this, &ValueIndicatorModel::valueChanged, display, &ValueDisplay::setValue);
    connect(this, &ValueIndicatorModel::rateChanged, display, &ValueDisplay::setRate);
    connect(this, &ValueIndicatorModel::titleChanged, display, &ValueDisplay::setTitle);
    // The signal reports only later changes, so a title set before now has to be handed over here.
    display->setTitle(m_title);
    return display;
}

void ValueIndicatorModel::newMeasurement(Measurement m)
{
    m_value = m.value;
    emit valueChanged(m.value);
}

void ValueIndicatorModel::newRateMeasurement(Measurement m)
{
    m_rate = m.value;
    emit rateChanged(m.value);
}

void ValueIndicatorModel::setTitle(const QString& t)
{
    if (t == m_title)
        return;
    m_title = t;
    emit titleChanged(m_title);
}
