#ifndef LINEARCALIBRATOR_H
#define LINEARCALIBRATOR_H

#include "batch/Measurement.h"

#include <QObject>

// A two-point linear map from measured to mapped values, optionally limited
// to the mapped range.
class LinearCalibrator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double measuredLower READ measuredLower WRITE setMeasuredLower)
    Q_PROPERTY(double measuredUpper READ measuredUpper WRITE setMeasuredUpper)
    Q_PROPERTY(double mappedLower READ mappedLower WRITE setMappedLower)
    Q_PROPERTY(double mappedUpper READ mappedUpper WRITE setMappedUpper)
    Q_PROPERTY(bool closedRange READ isClosedRange WRITE setClosedRange)

public:
    explicit LinearCalibrator(QObject* parent = nullptr);

    double measuredLower() const;
    double measuredUpper() const;
    double mappedLower() const;
    double mappedUpper() const;
    bool isClosedRange() const;

signals:
    void newData(Measurement measure);

public slots:
    void setMeasuredLower(double lower);
    void setMeasuredUpper(double upper);
    void setMappedLower(double lower);
    void setMappedUpper(double upper);
    void setClosedRange(bool closed);
    // With equal measured bounds the map is undefined and the value is not
    // finite; the transformer discards such readings.
    Measurement input(Measurement measure);

private:
    double m_mappedLower = 0.0;
    double m_measuredLower = 0.0;
    double m_mappedUpper = 0.0;
    double m_measuredUpper = 0.0;
    bool m_closedRange = false;
};

#endif
