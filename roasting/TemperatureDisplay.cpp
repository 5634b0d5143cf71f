/*
 * Formats a temperature with the precision held at that moment; a new precision shows from the
 * next value on.
 */
#include "roasting/TemperatureDisplay.h"

#include "roasting/IndicatorText.h"

TemperatureDisplay::TemperatureDisplay(QWidget* parent)
    : IndicatorDisplay(parent)
{
}

void TemperatureDisplay::setTemperature(double value)
{
    showValueText(indicatorText(value, m_displayPrecision));
}

void TemperatureDisplay::setDisplayPrecision(int p)
{
    m_displayPrecision = p;
}
