/*
 * Fits a line from running sums in one pass and evaluates it; valueAt needs the same reference
 * time that fit was given.
 */
#include "acquisition/LeastSquaresLine.h"

#include <utility>

LeastSquaresLine LeastSquaresLine::fit(const QList<Measurement>& points, qint64 reference)
{
    const double n = double(points.size());
    double sx = 0.0;
    double sy = 0.0;
    double sxx = 0.0;
    double sxy = 0.0;
    for (const Measurement& point : std::as_const(points)) {
        const double x = double(point.time - reference);
        sx += x;
        sy += point.value;
        sxx += x * x;
        sxy += x * point.value;
    }
    const double d = n * sxx - sx * sx;
    LeastSquaresLine line;
    // For values 10 and 12 at 0 and 1000 ms, d is 1000000, the slope 0.002 per ms and the
    // intercept 10.
    line.slope = (n * sxy - sx * sy) / d;
    line.intercept = (sy * sxx - sxy * sx) / d;
    return line;
}

double LeastSquaresLine::valueAt(qint64 time, qint64 reference) const
{
    return slope * double(time - reference) + intercept;
}
