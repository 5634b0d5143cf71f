#ifndef CUBICSPLINEINTERPOLATOR_H
#define CUBICSPLINEINTERPOLATOR_H

#include "batch/Measurement.h"

#include <QList>

// A natural cubic spline through knots; beyond its end knots it continues
// as straight lines with the end slopes.
class CubicSplineInterpolator
{
public:
    // Knots are taken in ascending order of x; of knots with equal x the
    // last one counts, as in the linear curve.
    CubicSplineInterpolator(QList<double> x, QList<double> y);

    Measurement input(Measurement measure) const;

private:
    QList<double> m_x;
    QList<double> m_y;
    QList<double> m_a;
    QList<double> m_b;
    QList<double> m_c;
};

#endif
