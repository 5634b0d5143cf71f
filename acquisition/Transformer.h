#ifndef TRANSFORMER_H
#define TRANSFORMER_H

#include "acquisition/ReadingPace.h"
#include "batch/Measurement.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

struct ChannelSettings;
class CubicSplineInterpolator;
class LinearCalibrator;
class LinearSplineInterpolator;

// The pipeline of one channel: gross calibration, single-point offset, a
// blend of a linear and a cubic calibration curve and exponential smoothing
// for every reading; on every tick a least-squares line through the recent
// smoothed points gives the value and rate at the tick time.
//
// Nothing that is not finite is ever stored or emitted, and a channel whose
// readings stop goes quiet instead of extrapolating its last line: its line
// is followed only a few of its own recent intervals between readings past
// the newest one, so that a slow source keeps its value between readings
// and a stopped one does not climb on for the length of its window.
class Transformer : public QObject
{
    Q_OBJECT

public:
    // group is the full settings path of the channel's transform keys.
    explicit Transformer(const QString& group);
    // From the channel's keys as already read.
    explicit Transformer(const ChannelSettings& settings);
    ~Transformer() override;

    // How many of its recent intervals a line is followed past the newest
    // reading, and the least time it is followed: readings reach the
    // transformer queued, and a busy GUI thread may hand one over late.
    static constexpr qint64 extrapolationIntervals = 3;
    static constexpr qint64 minimumExtrapolation = 500;
    // How long past the window a gap in the readings may last before the
    // line starts afresh when they return; a single reading, which is held
    // rather than extrapolated, is shown as long.
    static constexpr qint64 staleMargin = 2000;

signals:
    void newData(Measurement measurement);
    void newRate(Measurement measurement);
    // Once when the channel goes quiet; newData resumes with its readings.
    void valueLost();

public slots:
    void input(Measurement m);
    void produceNewData(qlonglong t);

private:
    double calibrate(double value) const;
    double round(double value) const;
    qint64 gapLimit() const;
    bool isStale(qint64 time) const;
    bool isQuiet(qint64 time) const;
    void restart();

    double ewmaAlpha = 1.0;
    Measurement previous;
    Measurement lastProduced;
    QList<Measurement> window;
    // Kept across restarts: the pace belongs to the channel, not to the line.
    ReadingPace pace;
    bool producing = false;
    qint64 windowLength = 0;
    qint64 rateScale = 1000;
    LinearCalibrator* grossCalibrator = nullptr;
    LinearSplineInterpolator* linearCurve = nullptr;
    std::unique_ptr<CubicSplineInterpolator> cubicCurve;
    int pointCount = 0;
    QList<double> inputs;
    QList<double> outputs;
    double linearWeight = 1.0;
    double offset = 0.0;
    bool clamp = false;
    double clampUpper = 0.0;
    double clampLower = 0.0;
    double precisionFactor = 1.0;
    bool limitPrecision = false;
};

#endif
