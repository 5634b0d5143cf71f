#include "acquisition/RateOfChange.h"

#include <QDebug>

#include <cmath>

RateOfChange::RateOfChange(qlonglong cacheSeconds, qlonglong scaleSeconds)
    : m_cacheTime(cacheSeconds * 1000)
    , m_scaleTime(scaleSeconds * 1000)
{
}

void RateOfChange::setCacheTime(qlonglong seconds)
{
    m_cacheTime = seconds * 1000;
}

void RateOfChange::setScaleTime(qlonglong seconds)
{
    m_scaleTime = seconds * 1000;
}

void RateOfChange::input(Measurement measurement)
{
    if (!std::isfinite(measurement.value)) {
        qDebug() << "Input measurement invalid";
        return;
    }
    m_cache.append(measurement);
    while (!m_cache.isEmpty() && m_cache.constFirst().time < measurement.time - m_cacheTime) {
        m_cache.removeFirst();
    }
    if (m_cache.size() < 2) {
        return;
    }
    // Relative to the newest time, for the same precision reason as in the
    // transformer.
    const qint64 reference = measurement.time;
    const double n = double(m_cache.size());
    double sx = 0.0;
    double sy = 0.0;
    double sxx = 0.0;
    double sxy = 0.0;
    for (const Measurement& point : std::as_const(m_cache)) {
        const double x = double(point.time - reference);
        sx += x;
        sy += point.value;
        sxx += x * x;
        sxy += x * point.value;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    if (!std::isfinite(slope)) {
        qDebug() << "slope invalid";
        return;
    }
    const double rate = slope * double(m_scaleTime);
    if (!std::isfinite(rate)) {
        qDebug() << "rate is invalid";
        return;
    }
    emit newData(Measurement{measurement.time, rate});
}
