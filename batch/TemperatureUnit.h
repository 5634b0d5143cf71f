#ifndef TEMPERATUREUNIT_H
#define TEMPERATUREUNIT_H

#include <QMetaType>

// The unit temperatures are displayed in; stored temperatures are always
// degrees Fahrenheit.
enum class TemperatureUnit : int { Fahrenheit = 0, Celsius = 1 };

Q_DECLARE_METATYPE(TemperatureUnit)

#endif
