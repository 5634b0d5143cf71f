/*
 * Turns each value into text and hands it to the base display.
 */
#include "roasting/ValueDisplay.h"

#include "roasting/IndicatorText.h"

ValueDisplay::ValueDisplay(QWidget* parent)
    : IndicatorDisplay(parent)
{
}

void ValueDisplay::setValue(double value)
{
    showValueText(indicatorText(value, 1));
}
