#ifndef VALUEDISPLAY_H
#define VALUEDISPLAY_H

#include "roasting/IndicatorDisplay.h"

// The indicator of a unitless channel, always with one decimal.
class ValueDisplay : public IndicatorDisplay
{
    Q_OBJECT

public:
    explicit ValueDisplay(QWidget* parent = nullptr);

public slots:
    void setValue(double value);
};

#endif
