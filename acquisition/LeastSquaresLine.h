#ifndef LEASTSQUARESLINE_H
#define LEASTSQUARESLINE_H

#include "batch/Measurement.h"

#include <QList>

// The straight line that fits a run of measurements best in the least-squares
// sense. Times are taken relative to a reference time: raw operation-clock
// milliseconds squared lose the precision the slope needs within hours.
// With fewer than two distinct times the figures are not finite.
struct LeastSquaresLine
{
    double slope = 0.0;
    // The line's value at the reference time.
    double intercept = 0.0;

    static LeastSquaresLine fit(const QList<Measurement>& points, qint64 reference);
    double valueAt(qint64 time, qint64 reference) const;
};

#endif
