/*
 * Maps each reading through the line given by two measured and two mapped bounds, keeping its
 * time. The result is both returned and emitted, and a changed bound affects only later readings.
 */
#include "acquisition/LinearCalibrator.h"

LinearCalibrator::LinearCalibrator(QObject* parent)
    : QObject(parent)
{
}

double LinearCalibrator::measuredLower() const
{
    return m_measuredLower;
}

double LinearCalibrator::measuredUpper() const
{
    return m_measuredUpper;
}

double LinearCalibrator::mappedLower() const
{
    return m_mappedLower;
}

double LinearCalibrator::mappedUpper() const
{
    return m_mappedUpper;
}

bool LinearCalibrator::isClosedRange() const
{
    return m_closedRange;
}

void LinearCalibrator::setMeasuredLower(double lower)
{
    m_measuredLower = lower;
}

void LinearCalibrator::setMeasuredUpper(double upper)
{
    m_measuredUpper = upper;
}

void LinearCalibrator::setMappedLower(double lower)
{
    m_mappedLower = lower;
}

void LinearCalibrator::setMappedUpper(double upper)
{
    m_mappedUpper = upper;
}

void LinearCalibrator::setClosedRange(bool closed)
{
    m_closedRange = closed;
}

Measurement LinearCalibrator::input(Measurement measure)
{
    // With measured bounds 0 and 10 and mapped bounds 32 and 212, a value of 5 gives 32 + 5 * 180
    // / 10 = 122.
    double y = m_mappedLower
        + (measure.value - m_measuredLower) * (m_mappedUpper - m_mappedLower)
            / (m_measuredUpper - m_measuredLower);
    // The limits presume that the lower mapped bound does not exceed the upper one. In the example
    // above, 12 maps to 248 and is cut to 212.
    if (m_closedRange) {
        if (y < m_mappedLower) {
            y = m_mappedLower;
        } else if (y > m_mappedUpper) {
            y = m_mappedUpper;
        }
    }
    const Measurement mapped{measure.time, y};
    emit newData(mapped);
    return mapped;
}
