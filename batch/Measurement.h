#ifndef MEASUREMENT_H
#define MEASUREMENT_H

#include <QMetaType>
#include <QtGlobal>

// One reading or derived value. From a device the time is the roaster's
// operation clock; after a TimeAdjuster it is milliseconds since batch start.
// Temperatures are degrees Fahrenheit.
struct Measurement
{
    qint64 time = 0;
    double value = 0.0;
};

Q_DECLARE_METATYPE(Measurement)

#endif
