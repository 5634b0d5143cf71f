#include "acquisition/Transformer.h"

#include "acquisition/CubicSplineInterpolator.h"
#include "acquisition/LeastSquaresLine.h"
#include "acquisition/LinearCalibrator.h"
#include "acquisition/LinearSplineInterpolator.h"
#include "acquisition/RoasterSettings.h"

#include <algorithm>
#include <cmath>

Transformer::Transformer(const QString& group)
    : Transformer(RoasterSettings::channel(group))
{
}

Transformer::Transformer(const ChannelSettings& settings)
{
    ewmaAlpha = settings.ewmaAlpha;
    windowLength = settings.smoothingWindowMs;
    rateScale = settings.rateScaleMs;
    limitPrecision = settings.limitPrecision;
    precisionFactor = std::pow(10.0, settings.decimalPlaces);

    if (settings.grossCalibration) {
        grossCalibrator = new LinearCalibrator(this);
        grossCalibrator->setMeasuredLower(settings.measuredLower);
        grossCalibrator->setMeasuredUpper(settings.measuredUpper);
        grossCalibrator->setMappedLower(settings.mappedLower);
        grossCalibrator->setMappedUpper(settings.mappedUpper);
        grossCalibrator->setClosedRange(settings.clamp);
        clamp = settings.clamp;
        if (clamp) {
            clampUpper = settings.mappedUpper;
            clampLower = settings.mappedLower;
        }
    }

    for (const ControlPoint& point : settings.controlPoints) {
        inputs.append(point.input);
        outputs.append(point.output);
    }
    pointCount = int(settings.controlPoints.size());
    linearWeight = settings.linearWeight;

    if (pointCount == 1) {
        offset = outputs.constFirst() - inputs.constFirst();
    }
    if (pointCount >= 2 && linearWeight > 0) {
        linearCurve = new LinearSplineInterpolator(this);
        for (int i = 0; i < pointCount; ++i) {
            linearCurve->newPoint(inputs.at(i), outputs.at(i));
        }
        linearCurve->makeInterpolators();
    }
    if (linearWeight < 1 && pointCount >= 3) {
        cubicCurve = std::make_unique<CubicSplineInterpolator>(inputs, outputs);
    }
    restart();
}

// Defined here because the unique_ptr needs the complete CubicSplineInterpolator to delete it, and
// the header only declares that class.
Transformer::~Transformer() = default;

void Transformer::restart()
{
    previous = Measurement{};
    lastProduced = Measurement{};
    window.clear();
}

double Transformer::calibrate(double value) const
{
    const Measurement reading{0, value};
    double v = grossCalibrator ? grossCalibrator->input(reading).value : value;
    v += offset;
    const double lin = linearCurve ? linearCurve->input(Measurement{0, v}).value : v;
    // Without a cubic curve the linear result takes its place, so the blend gives lin at any
    // weight: 200 * 0.4 + 200 * 0.6 is 200.
    const double cub = cubicCurve ? cubicCurve->input(Measurement{0, v}).value : lin;
    return lin * linearWeight + cub * (1.0 - linearWeight);
}

double Transformer::round(double value) const
{
    // With two decimal places the factor is 100, so 20.456 becomes 2045.6, then 2046, then 20.46.
    const double rounded = std::round(value * precisionFactor) / precisionFactor;
    // An absurd number of decimals overflows the factor; then the value is
    // already as precise as a double gets.
    return std::isfinite(rounded) ? rounded : value;
}

qint64 Transformer::gapLimit() const
{
    // A negative window (only a hand edit stores one) must not silence the
    // channel for good.
    return std::max(std::max<qint64>(windowLength, 0) + staleMargin,
                    extrapolationIntervals * pace.recentInterval());
}

bool Transformer::isStale(qint64 time) const
{
    return !window.isEmpty() && time - window.constLast().time > gapLimit();
}

bool Transformer::isQuiet(qint64 time) const
{
    if (window.isEmpty()) {
        return true;
    }
    // The window's own length says nothing about how far its line may be
    // followed: a 10 s window would carry a stopped probe on climbing for
    // 12 s. Only the channel's pace does.
    const qint64 limit = window.size() == 1
        ? gapLimit()
        : std::max(minimumExtrapolation, extrapolationIntervals * pace.recentInterval());
    return time - window.constLast().time > limit;
}

void Transformer::input(Measurement m)
{
    // A repeat of the newest time is dropped, since two points at one time determine no slope.
    if (!window.isEmpty() && m.time == window.constLast().time) {
        return;
    }
    if (!std::isfinite(m.value)) {
        return;
    }
    // Readings that resume after the channel went quiet start afresh rather
    // than fit a line through the gap. Whether the gap was a silence is
    // judged by the pace before it.
    const bool resumed = isStale(m.time);
    pace.record(m.time);
    if (resumed) {
        restart();
    }
    const double blended = calibrate(m.value);
    double s = blended;
    if (previous.time > 0) {
        // With ewmaAlpha 0.25, a previous result of 100 and a new reading of 108, s is 27 + 75 =
        // 102. The first reading after a restart has nothing to blend with and passes as it is.
        s = blended * ewmaAlpha + previous.value * (1.0 - ewmaAlpha);
    }
    // A zero calibration span or an absurd curve must not poison the
    // smoothed state: the reading is dropped.
    if (!std::isfinite(s)) {
        return;
    }
    previous = Measurement{m.time, s};
    window.append(previous);
    // At least two points stay, however old the first is, so slow channels still get a line. With
    // a window of 3000 and readings at 0, 2000 and 4000, the last one removes the point at 0.
    while (window.size() >= 3 && window.constFirst().time < m.time - windowLength) {
        window.removeFirst();
    }
}

void Transformer::produceNewData(qlonglong t)
{
    if (isQuiet(t)) {
        if (producing) {
            producing = false;
            emit valueLost();
        }
        return;
    }
    producing = true;
    if (window.size() == 1) {
        double value = window.constFirst().value;
        if (limitPrecision) {
            value = round(value);
        }
        emit newData(Measurement{t, value});
        if (lastProduced.time > 0) {
            const double rate =
                (value - lastProduced.value) / double(t - lastProduced.time) * double(rateScale);
            if (std::isfinite(rate)) {
                emit newRate(Measurement{t, rate});
            }
        }
        lastProduced = Measurement{t, value};
        return;
    }

    const qint64 reference = window.constLast().time;
    const LeastSquaresLine line = LeastSquaresLine::fit(window, reference);
    const double slope = line.slope;
    double value = line.valueAt(t, reference);
    const double rate = slope * double(rateScale);
    if (!std::isfinite(value) || !std::isfinite(rate)) {
        return;
    }
    if (clamp) {
        if (value < clampLower) {
            value = clampLower;
        } else if (value > clampUpper) {
            value = clampUpper;
        }
    }
    if (limitPrecision) {
        value = round(value);
    }
    emit newData(Measurement{t, value});
    lastProduced = Measurement{t, value};
    emit newRate(Measurement{t, rate});
}
