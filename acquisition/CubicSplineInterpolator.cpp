/*
 * Solves for the spline's coefficients once, on construction, and evaluates them for each reading.
 * With e as the distance from knot j, the curve is ((a*e + b)*e + c)*e + y; b comes from a linear
 * system, and a and c follow from b. The entry for the last knot describes the straight line
 * beyond it.
 */
#include "acquisition/CubicSplineInterpolator.h"

#include <QMap>

#include <algorithm>

CubicSplineInterpolator::CubicSplineInterpolator(QList<double> x, QList<double> y)
{
    // Knots out of order or repeated (only a hand-edited store holds them)
    // would divide by zero below.
    QMap<double, double> knots;
    // Surplus entries of the longer list are ignored.
    const qsizetype count = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < count; ++i) {
        knots.insert(x.at(i), y.at(i));
    }
    m_x = knots.keys();
    m_y = knots.values();

    const qsizetype n = m_x.size();
    m_a.fill(0.0, n);
    m_b.fill(0.0, n);
    m_c.fill(0.0, n);
    // The zeros filled in above make a single knot a constant: input() then returns its y for
    // every value.
    if (n < 2) {
        return;
    }
    QList<double> h(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        h[i] = m_x.at(i + 1) - m_x.at(i);
    }

    // Tridiagonal system for b: lower, diagonal, upper, right-hand side.
    QList<double> lower(n, 0.0);
    // The first and last rows keep 2 on the diagonal and zeros elsewhere, which forces b to 0 at
    // both ends, the natural end condition.
    QList<double> diagonal(n, 2.0);
    QList<double> upper(n, 0.0);
    QList<double> rhs(n, 0.0);
    for (qsizetype i = 1; i + 1 < n; ++i) {
        lower[i] = h.at(i - 1) / 3.0;
        diagonal[i] = 2.0 * (h.at(i - 1) + h.at(i)) / 3.0;
        upper[i] = h.at(i) / 3.0;
        // The right-hand side is the change of slope at the knot. For knots (0,0), (1,1), (2,0) it
        // is -1 - 1 = -2 with a diagonal of 4/3, so b is -1.5 there.
        rhs[i] = (m_y.at(i + 1) - m_y.at(i)) / h.at(i) - (m_y.at(i) - m_y.at(i - 1)) / h.at(i - 1);
    }
    // Gaussian elimination without pivoting: normalise each row by its
    // diagonal, eliminate forward, substitute back.
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0) {
            const double factor = lower.at(i);
            diagonal[i] -= factor * upper.at(i - 1);
            rhs[i] -= factor * rhs.at(i - 1);
            lower[i] = 0.0;
        }
        const double pivot = diagonal.at(i);
        upper[i] /= pivot;
        rhs[i] /= pivot;
        diagonal[i] = 1.0;
    }
    m_b[n - 1] = rhs.at(n - 1);
    for (qsizetype i = n - 2; i >= 0; --i) {
        m_b[i] = rhs.at(i) - upper.at(i) * m_b.at(i + 1);
    }

    for (qsizetype i = 0; i + 1 < n; ++i) {
        m_a[i] = (m_b.at(i + 1) - m_b.at(i)) / (3.0 * h.at(i));
        m_c[i] = (m_y.at(i + 1) - m_y.at(i)) / h.at(i)
            - (2.0 * m_b.at(i) + m_b.at(i + 1)) * h.at(i) / 3.0;
    }
    const double last = h.at(n - 2);
    m_a[n - 1] = 0.0;
    // The slope of the last cubic at its right end, so that the line beyond joins without a kink.
    m_c[n - 1] = 3.0 * m_a.at(n - 2) * last * last + 2.0 * m_b.at(n - 2) * last + m_c.at(n - 2);
}

Measurement CubicSplineInterpolator::input(Measurement measure) const
{
    const qsizetype n = m_x.size();
    if (n == 0) {
        return measure;
    }
    const double v = measure.value;
    // Finds the first knot not below v, so a value equal to a knot is taken at the right end of
    // the segment before it.
    const qsizetype k = std::lower_bound(m_x.cbegin(), m_x.cend(), v) - m_x.cbegin();
    const qsizetype j = std::max<qsizetype>(k - 1, 0);
    const double e = v - m_x.at(j);
    double result;
    if (v < m_x.constFirst() || j == n - 1) {
        // Leaving out the cubic term makes this a line, since b is 0 at both end knots.
        result = (m_b.at(j) * e + m_c.at(j)) * e + m_y.at(j);
    } else {
        result = ((m_a.at(j) * e + m_b.at(j)) * e + m_c.at(j)) * e + m_y.at(j);
    }
    return Measurement{measure.time, result};
}
