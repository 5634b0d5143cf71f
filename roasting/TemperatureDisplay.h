#ifndef TEMPERATUREDISPLAY_H
#define TEMPERATUREDISPLAY_H

#include "roasting/IndicatorDisplay.h"

// The indicator of a temperature channel, with as many decimals as its
// model's display precision.
class TemperatureDisplay : public IndicatorDisplay
{
    Q_OBJECT

public:
    explicit TemperatureDisplay(QWidget* parent = nullptr);

public slots:
    void setTemperature(double value);
    void setDisplayPrecision(int p);

private:
    // Set by the model right after it makes the display.
    int m_displayPrecision = 1;
};

#endif
