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
// readings stop goes quiet instead of extrapolating its last line: once its
// newest reading is older than the larger of its window plus staleMargin and
// stalePaceFactor times its recent interval between readings, so that a
// source that reports slowly is not taken for a stopped one.
class Transformer : public QObject
{
    Q_OBJECT

public:
    // group is the full settings path of the channel's transform keys.
    explicit Transformer(const QString& group);
    // From the channel's keys as already read.
    explicit Transformer(const ChannelSettings& settings);
    ~Transformer() override;

    // How long past the window a channel's newest reading may lie before
    // the channel counts as stopped.
    static constexpr qint64 staleMargin = 2000;
    static constexpr qint64 stalePaceFactor = 3;

signals:
    void newData(Measurement measurement);
    void newRate(Measurement measurement);

public slots:
    void input(Measurement m);
    void produceNewData(qlonglong t);

private:
    double calibrate(double value) const;
    double round(double value) const;
    bool isStale(qint64 time) const;
    void restart();

    double ewmaAlpha = 1.0;
    Measurement previous;
    Measurement lastProduced;
    QList<Measurement> window;
    // Kept across restarts: the pace belongs to the channel, not to the line.
    ReadingPace pace;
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
