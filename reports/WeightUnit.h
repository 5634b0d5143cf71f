#ifndef WEIGHTUNIT_H
#define WEIGHTUNIT_H

#include <QMetaType>

// The unit a report shows weights in; weights are stored in pounds.
enum class WeightUnit : int { Pounds = 0, Kilograms = 1 };

Q_DECLARE_METATYPE(WeightUnit)

#endif
