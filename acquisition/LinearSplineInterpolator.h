#ifndef LINEARSPLINEINTERPOLATOR_H
#define LINEARSPLINEINTERPOLATOR_H

#include "batch/Measurement.h"

#include <QList>
#include <QMap>
#include <QObject>

class LinearCalibrator;

// A piecewise-linear curve through control points; both end segments
// extrapolate.
class LinearSplineInterpolator : public QObject
{
    Q_OBJECT

public:
    explicit LinearSplineInterpolator(QObject* parent = nullptr);
    ~LinearSplineInterpolator() override;

    // A second point with the same input replaces the first.
    void newPoint(double input, double output);
    void makeInterpolators();

signals:
    void newData(Measurement measure);

public slots:
    Measurement input(Measurement measure);

private:
    QMap<double, double> m_points;
    QList<LinearCalibrator*> m_segments;
};

#endif
