/*
 * Passes measurements and settings on to the displays it creates, by signals alone; it keeps no
 * list of them.
 */
#include "roasting/TemperatureIndicatorModel.h"

#include "roasting/TemperatureDisplay.h"

TemperatureIndicatorModel::TemperatureIndicatorModel() = default;

QWidget* TemperatureIndicatorModel::newWidget()
{
    auto* display = new TemperatureDisplay;
    connect(this, &TemperatureIndicatorModel::temperatureChanged, display,
            &TemperatureDisplay::setTemperature);
    connect(this, &TemperatureIndicatorModel::rateChanged, display, &TemperatureDisplay::setRate);
    connect(this, &TemperatureIndicatorModel::titleChanged, display, &TemperatureDisplay::setTitle);
    connect(this, &TemperatureIndicatorModel::displayPrecisionChanged, display,
            &TemperatureDisplay::setDisplayPrecision);
    // Title and precision are pushed by hand because their signals fire only on a change.
    // Temperature and rate are not, so a new display receives them with the next measurement.
    display->setTitle(m_title);
    display->setDisplayPrecision(m_displayPrecision);
    return display;
}

void TemperatureIndicatorModel::newTemperatureMeasurement(Measurement m)
{
    // Unlike the setters below, this emits even for an equal value, so a steady temperature still
    // reaches the displays.
    m_temperature = m.value;
    emit temperatureChanged(m.value);
}

void TemperatureIndicatorModel::newRateMeasurement(Measurement m)
{
    m_rate = m.value;
    emit rateChanged(m.value);
}

void TemperatureIndicatorModel::setTitle(const QString& t)
{
    if (t == m_title)
        return;
    m_title = t;
    emit titleChanged(m_title);
}

void TemperatureIndicatorModel::setDisplayPrecision(int p)
{
    if (p == m_displayPrecision)
        return;
    m_displayPrecision = p;
    emit displayPrecisionChanged(p);
}
