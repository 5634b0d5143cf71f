/*
 * Keeps recent readings, fits a line through them and emits its slope scaled to the configured
 * period; non-finite input or results are dropped.
 */
#include "acquisition/RateOfChange.h"

#include "acquisition/LeastSquaresLine.h"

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
    // The cutoff follows the newest reading's time, so the cache shrinks only when a reading
    // arrives.
    while (!m_cache.isEmpty() && m_cache.constFirst().time < measurement.time - m_cacheTime) {
        m_cache.removeFirst();
    }
    if (m_cache.size() < 2) {
        return;
    }
    const double slope = LeastSquaresLine::fit(m_cache, measurement.time).slope;
    if (!std::isfinite(slope)) {
        qDebug() << "slope invalid";
        return;
    }
    // Times are in milliseconds: a slope of 0.0005 with a 60 s scale gives 0.0005 * 60000 = 30.
    const double rate = slope * double(m_scaleTime);
    if (!std::isfinite(rate)) {
        qDebug() << "rate is invalid";
        return;
    }
    emit newData(Measurement{measurement.time, rate});
}
