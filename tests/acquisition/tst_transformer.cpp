/*
 * Checks how stored channel settings turn raw readings into emitted values and rates. The
 * transformer tests write a settings group, build a Transformer on that group, feed it readings,
 * and then ask for output at a chosen time with produceNewData(). Signals carry the results back,
 * to a spy or to a list of text. The remaining tests drive the calibrator, both spline curves and
 * the rate calculation directly, without settings. Settings are the state the tests share, so each
 * test that uses a Transformer writes its own group first.
 */
#include "acquisition/CubicSplineInterpolator.h"
#include "acquisition/LinearCalibrator.h"
#include "acquisition/LinearSplineInterpolator.h"
#include "acquisition/RateOfChange.h"
#include "acquisition/Transformer.h"
#include "support/IsolatedSettings.h"
#include "support/TestMain.h"

#include <QPointF>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {
// Both writeChannel() and the Transformer constructors use this path, so what one writes is what
// the other is built on.
const QString group = QStringLiteral("machines/r/devices/d/channel1");

// Writes a channel group; "ControlPoints" is given as a list of points.
void writeChannel(const QVariantMap& keys)
{
    // Clearing first keeps keys of an earlier row, such as "Clamp" or "EWMAalpha", from leaking
    // into the next one. A key absent from the map is therefore absent from the store.
    IsolatedSettings::clear();
    QSettings settings;
    settings.beginGroup(group);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        if (it.key() == QLatin1String("ControlPoints")) {
            const QVariantList points = it.value().toList();
            // Control points are stored as a settings array of Input/Output pairs, not as one
            // value. The size is given up front, so an empty list is still recorded with size 0.
            settings.beginWriteArray(it.key(), int(points.size()));
            for (int i = 0; i < points.size(); ++i) {
                settings.setArrayIndex(i);
                settings.setValue(QStringLiteral("Input"), points.at(i).toPointF().x());
                settings.setValue(QStringLiteral("Output"), points.at(i).toPointF().y());
            }
            settings.endArray();
        } else {
            settings.setValue(it.key(), it.value());
        }
    }
}

// Keeps the order and any repeats of the given points; nothingNonFiniteLeaves() relies on this to
// store an unsorted curve.
QVariantList points(std::initializer_list<QPointF> list)
{
    QVariantList variants;
    for (const QPointF& p : list) {
        variants.append(p);
    }
    return variants;
}

// Runs a script of readings ("r TIME VALUE") and ticks ("t TIME"), separated
// by commas, and returns what the transformer emitted in the same notation:
// "v TIME VALUE" for a value, "r TIME VALUE" for a rate, "lost" when the
// channel went quiet.
QString run(Transformer& transformer, const QString& script)
{
    // The lambdas below append to this list, which lives only for this call, while the connections
    // last as long as the transformer. Give each transformer a single script, as ticks() does.
    QStringList emitted;
    QObject::connect(&transformer, &Transformer::newData, [&emitted](Measurement m) {
        // arg() prints a double with six significant digits, so the scripts compare values to that
        // precision only. accurateOnALongRunningClock() uses a numeric tolerance instead.
        emitted.append(QStringLiteral("v %1 %2").arg(m.time).arg(m.value));
    });
    QObject::connect(&transformer, &Transformer::newRate, [&emitted](Measurement m) {
        emitted.append(QStringLiteral("r %1 %2").arg(m.time).arg(m.value));
    });
    QObject::connect(&transformer, &Transformer::valueLost,
                     [&emitted] { emitted.append(QStringLiteral("lost")); });
    const QStringList steps = script.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& step : steps) {
        // simplified() drops the blank left after each comma, so the first part is always the
        // step's letter. Anything other than "r" counts as a tick, and a reading must have all
        // three parts.
        const QStringList parts = step.simplified().split(QLatin1Char(' '));
        const qint64 time = parts.at(1).toLongLong();
        if (parts.at(0) == QLatin1String("r")) {
            transformer.input(Measurement{time, parts.at(2).toDouble()});
        } else {
            transformer.produceNewData(time);
        }
    }
    return emitted.join(QStringLiteral(", "));
}
}

// Qt Test calls a slot ending in _data to fill a table, then runs the slot of the same name
// without that suffix once per row. The names must stay paired.
class TransformerTest : public QObject
{
    Q_OBJECT

private slots:
    void curves_data();
    void curves();
    void ticks_data();
    void ticks();
    void accurateOnALongRunningClock();
    void nothingNonFiniteLeaves();
    void linearCalibrator_data();
    void linearCalibrator();
    void linearSplineForwardsSegmentData();
    void cubicSpline_data();
    void cubicSpline();
    void rateOfChange();
};

void TransformerTest::curves_data()
{
    QTest::addColumn<QVariantMap>("keys");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("expected");

    const QVariantList two = points({{0, 0}, {100, 110}});
    // The slope is 1 in the first segment and 2 in the second, so the straight and the cubic curve
    // differ between the points: at 50 they give 50 and 40.625.
    const QVariantList three = points({{0, 0}, {100, 100}, {200, 300}});
    // Maps 0..100 onto 0..500, a factor of 5, so 20 becomes 100 and 120 becomes 600 unless the
    // range is clamped.
    const QVariantMap gross{{QStringLiteral("GrossCalibration"), true},
                            {QStringLiteral("MeasuredLower"), 0},
                            {QStringLiteral("MeasuredUpper"), 100},
                            {QStringLiteral("MappedLower"), 0},
                            {QStringLiteral("MappedUpper"), 500}};
    QVariantMap grossClamped = gross;
    grossClamped.insert(QStringLiteral("Clamp"), true);

    QTest::newRow("no points") << QVariantMap() << 50.0 << 50.0;
    // A single point is an offset of output less input: 2 - 0 = 2, so 50 becomes 52.
    QTest::newRow("one point shifts")
        << QVariantMap{{QStringLiteral("ControlPoints"), points({{0, 2}})}} << 50.0 << 52.0;
    QTest::newRow("two points inside")
        << QVariantMap{{QStringLiteral("ControlPoints"), two}} << 50.0 << 55.0;
    QTest::newRow("two points above")
        << QVariantMap{{QStringLiteral("ControlPoints"), two}} << 200.0 << 220.0;
    QTest::newRow("two points below")
        << QVariantMap{{QStringLiteral("ControlPoints"), two}} << -100.0 << -110.0;
    // With two points any blend would fall between the line's 55 and the unchanged 50 of the next
    // row. Expecting 55 pins down that a weight of 0.5 still gives the plain line.
    QTest::newRow("two points, weight 0.5 ignored")
        << QVariantMap{{QStringLiteral("ControlPoints"), two},
                       {QStringLiteral("LinearWeight"), 0.5}}
        << 50.0 << 55.0;
    QTest::newRow("two points, weight 0")
        << QVariantMap{{QStringLiteral("ControlPoints"), two}, {QStringLiteral("LinearWeight"), 0}}
        << 50.0 << 50.0;
    QTest::newRow("three points linear")
        << QVariantMap{{QStringLiteral("ControlPoints"), three}} << 150.0 << 200.0;
    QTest::newRow("three points cubic") << QVariantMap{{QStringLiteral("ControlPoints"), three},
                                                       {QStringLiteral("LinearWeight"), 0}}
                                        << 50.0 << 40.625;
    // Below the first point the cubic goes on as a straight line with its end slope, here 0.75, so
    // -100 gives -75.
    QTest::newRow("three points cubic below")
        << QVariantMap{{QStringLiteral("ControlPoints"), three},
                       {QStringLiteral("LinearWeight"), 0}}
        << -100.0 << -75.0;
    // Half of the linear 50 plus half of the cubic 40.625 is 45.3125.
    QTest::newRow("three points blended") << QVariantMap{{QStringLiteral("ControlPoints"), three},
                                                         {QStringLiteral("LinearWeight"), 0.5}}
                                          << 50.0 << 45.3125;
    QTest::newRow("gross calibration") << gross << 20.0 << 100.0;
    QTest::newRow("gross calibration open above") << gross << 120.0 << 600.0;
    QTest::newRow("gross calibration closed above") << grossClamped << 120.0 << 500.0;
    QTest::newRow("gross calibration closed below") << grossClamped << -5.0 << 0.0;
    QVariantMap grossShifted = gross;
    // The point's input is on the calibrated scale: 20 is first mapped to 100, then shifted by 90
    // - 100 = -10 to 90. Shifting before the mapping would give 50 instead.
    grossShifted.insert(QStringLiteral("ControlPoints"), points({{100, 90}}));
    QTest::newRow("offset after gross calibration") << grossShifted << 20.0 << 90.0;
}

void TransformerTest::curves()
{
    QFETCH(QVariantMap, keys);
    QFETCH(double, reading);
    QFETCH(double, expected);

    writeChannel(keys);
    Transformer transformer(group);
    QSignalSpy values(&transformer, &Transformer::newData);
    transformer.input(Measurement{1000, reading});
    // Ticking at the reading's own time leaves nothing to extrapolate, so the value is the curve's
    // result alone.
    transformer.produceNewData(1000);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.at(0).at(0).value<Measurement>().value, expected);
}

void TransformerTest::ticks_data()
{
    QTest::addColumn<QVariantMap>("keys");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    const QVariantMap none;
    QVariantMap clamped{
        {QStringLiteral("GrossCalibration"), true}, {QStringLiteral("MeasuredLower"), 0},
        {QStringLiteral("MeasuredUpper"), 100},     {QStringLiteral("MappedLower"), 0},
        {QStringLiteral("MappedUpper"), 500},       {QStringLiteral("Clamp"), true}};

    QTest::newRow("tick before any reading") << none << "t 500"
                                             << "";
    QTest::newRow("line through two readings") << none << "r 1000 10, r 2000 20, t 3000"
                                               << "v 3000 30, r 3000 10";
    QTest::newRow("rate per minute")
        << QVariantMap{{QStringLiteral("RateScale"), 60}} << "r 1000 10, r 2000 20, t 3000"
        << "v 3000 30, r 3000 600";
    // The second reading is smoothed to 0.5 * 200 + 0.5 * 100 = 150. The rate follows the smoothed
    // values, hence 50 and not 100.
    QTest::newRow("smoothing halves")
        << QVariantMap{{QStringLiteral("EWMAalpha"), 0.5}} << "r 1000 100, r 2000 200, t 2000"
        << "v 2000 150, r 2000 50";
    QTest::newRow("same time ignored") << none << "r 1000 10, r 1000 99, t 1000"
                                       << "v 1000 10";
    // With one reading there is no slope: the first tick gives the value alone, and a rate of 0
    // appears from the second tick on.
    QTest::newRow("one reading: value, then rate 0") << none << "r 1000 10, t 1500, t 2000"
                                                     << "v 1500 10, v 2000 10, r 2000 0";
    // The expected rate of 10 is the line through the readings at 2000 and 3000 only. Including
    // the one at 1500 would change the slope.
    QTest::newRow("window keeps at least two")
        << QVariantMap{{QStringLiteral("SmoothingWindow"), 1}}
        << "r 1000 10, r 1500 20, r 2000 30, r 3000 40, t 3000"
        << "v 3000 40, r 3000 10";
    // The mean is 20 at 2000 ms and the fitted slope is (20 - 10) / 2 = 5 per second, so the line
    // stands at 25 at 3000 ms, not at the newest reading of 20.
    QTest::newRow("least squares over three")
        << QVariantMap{{QStringLiteral("SmoothingWindow"), 10}}
        << "r 1000 10, r 2000 30, r 3000 20, t 3000"
        << "v 3000 25, r 3000 5";
    // The readings map to 450 and 500, and the line reaches 550 at 3000 ms. Clamping applies after
    // the extrapolation and to the value only, so the rate stays 50.
    QTest::newRow("clamped fit, rate free") << clamped << "r 1000 90, r 2000 100, t 3000"
                                            << "v 3000 500, r 3000 50";
    QTest::newRow("clamped below") << clamped << "r 1000 10, r 2000 0, t 3000"
                                   << "v 3000 0, r 3000 -50";
    // Without gross calibration the clamp has no effect, or the upper bound of 10 would cut the
    // 300.
    QTest::newRow("clamp without gross calibration")
        << QVariantMap{{QStringLiteral("Clamp"), true}, {QStringLiteral("MappedUpper"), 10}}
        << "r 1000 100, r 2000 200, t 3000"
        << "v 3000 300, r 3000 100";
    // 201.25 is exact in binary, so this is a true tie; rounding half to even would give 201.2.
    QTest::newRow("precision rounds half away from zero")
        << QVariantMap{{QStringLiteral("limitPrecision"), true},
                       {QStringLiteral("decimalPlaces"), 1}}
        << "r 1000 201.25, t 1000"
        << "v 1000 201.3";
    QTest::newRow("precision below zero") << QVariantMap{{QStringLiteral("limitPrecision"), true},
                                                         {QStringLiteral("decimalPlaces"), 1}}
                                          << "r 1000 -0.25, t 1000"
                                          << "v 1000 -0.3";
    // No number of places is stored here, and the value is rounded to a whole number while the
    // rate keeps its fraction.
    QTest::newRow("rate not rounded")
        << QVariantMap{{QStringLiteral("limitPrecision"), true}} << "r 1000 10, r 2000 10.5, t 2000"
        << "v 2000 11, r 2000 0.5";
    // Ten to the power 400 does not fit a double, so scaling by it would destroy the value.
    QTest::newRow("absurd precision keeps the value")
        << QVariantMap{{QStringLiteral("limitPrecision"), true},
                       {QStringLiteral("decimalPlaces"), 400}}
        << "r 1000 1.5, t 1000"
        << "v 1000 1.5";

    // A channel whose readings stop is followed three of its recent
    // intervals past its newest reading, at least half a second, whatever
    // its window; a single reading is held for the window plus 2 s. Readings
    // that return after such a gap start afresh.
    QTest::newRow("stopped channel goes quiet")
        << none << "r 1000 10, r 1250 12.5, t 2000, t 2001, t 9000"
        << "v 2000 20, r 2000 10, lost";
    // Three intervals of 100 ms are below the minimum, so 500 ms apply and the last tick with a
    // value is at 1300 + 500 = 1800.
    QTest::newRow("a long window does not stretch the line")
        << QVariantMap{{QStringLiteral("SmoothingWindow"), 10}}
        << "r 1000 10, r 1100 11, r 1200 12, r 1300 13, t 1800, t 1801, t 13000"
        << "v 1800 18, r 1800 10, lost";
    QTest::newRow("negative window counts as none")
        << QVariantMap{{QStringLiteral("SmoothingWindow"), -5}}
        << "r 1000 10, r 1250 12.5, t 2000, t 2001, r 5000 50, t 5000"
        << "v 2000 20, r 2000 10, lost, v 5000 50";
    QTest::newRow("one stale reading goes quiet too") << none << "r 1000 10, t 1250, t 3000, t 3001"
                                                      << "v 1250 10, v 3000 10, r 3000 0, lost";
    // The 500 comes out unsmoothed, so nothing of the earlier readings is mixed in. The next
    // reading gives (500 + 520) / 2 = 510, and 10 in 250 ms is a rate of 40 per second.
    QTest::newRow("readings return")
        << QVariantMap{{QStringLiteral("EWMAalpha"), 0.5}}
        << "r 1000 10, r 2000 20, r 60000 500, t 60100, t 60200, r 60250 520, t 60250"
        << "v 60100 500, v 60200 500, r 60200 0, v 60250 510, r 60250 40";
    // Going quiet does not by itself discard the readings: those still inside the 10 s window join
    // the new one, so a rate of 10 is available at the first tick.
    QTest::newRow("readings back within the window keep the line")
        << QVariantMap{{QStringLiteral("SmoothingWindow"), 10}}
        << "r 1000 10, r 1100 11, r 1200 12, t 1200, t 3000, r 3200 32, t 3200"
        << "v 1200 12, r 1200 10, lost, v 3200 32, r 3200 10";
    QTest::newRow("slow source keeps its value between readings")
        << none << "r 1000 10, r 4000 40, r 7000 70, t 9500, t 16000, t 16001"
        << "v 9500 95, r 9500 10, v 16000 160, r 16000 10, lost";
    // The gap before 20000 exceeds the pace of 250 ms, so that reading stands alone and is held
    // for 2 s. Counting the gap as an interval would keep the channel alive far past 22001.
    QTest::newRow("one long gap does not stretch the pace")
        << none << "r 1000 10, r 1250 12.5, r 1500 15, r 1750 17.5, r 20000 200, t 22000, t 22001"
        << "v 22000 200, lost";
}

void TransformerTest::ticks()
{
    QFETCH(QVariantMap, keys);
    QFETCH(QString, script);
    QFETCH(QString, expected);

    writeChannel(keys);
    Transformer transformer(group);
    QCOMPARE(run(transformer, script), expected);
}

void TransformerTest::accurateOnALongRunningClock()
{
    // The 41 readings span 40 * 250 ms = 10 s, matching the window.
    writeChannel({{QStringLiteral("SmoothingWindow"), 10}});
    // About three years of operation-clock milliseconds.
    const qint64 base = 100000000000LL;
    Transformer transformer(group);
    QSignalSpy values(&transformer, &Transformer::newData);
    QSignalSpy rates(&transformer, &Transformer::newRate);
    for (int i = 0; i <= 40; ++i) {
        const qint64 t = base + qint64(i) * 250;
        transformer.input(
            Measurement{t, 300.0 + 0.01 * double(i * 250) + (i % 2 ? 0.001 : -0.001)});
    }
    // One step past the newest reading the line is at 300 + 0.01 * 10250 = 402.5, rising by 10 per
    // second. The alternating 0.001 must nearly cancel out in the fit.
    transformer.produceNewData(base + 10250);
    QCOMPARE(values.size(), 1);
    const double value = values.at(0).at(0).value<Measurement>().value;
    const double rate = rates.at(0).at(0).value<Measurement>().value;
    QVERIFY2(std::abs(value - 402.5) < 1e-3, qPrintable(QString::number(value, 'g', 17)));
    QVERIFY2(std::abs(rate - 10.0) < 1e-3, qPrintable(QString::number(rate, 'g', 17)));
}

void TransformerTest::nothingNonFiniteLeaves()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        QVariantMap keys;
        QList<Measurement> readings;
        int expectedValues;
    };
    const QList<Case> cases{
        // A zero input span maps everything to infinity or NaN.
        {{{QStringLiteral("GrossCalibration"), true},
          {QStringLiteral("MeasuredLower"), 100},
          {QStringLiteral("MeasuredUpper"), 100},
          {QStringLiteral("MappedUpper"), 500}},
         {{1000, 50}, {2000, 100}, {3000, 150}},
         0},
        // Non-finite readings are dropped; the finite ones still count.
        {{}, {{1000, nan}, {2000, 10}, {3000, inf}, {4000, 20}}, 1},
        // Smoothing with an absurd weight overflows.
        {{{QStringLiteral("EWMAalpha"), 1e308}}, {{1000, 10}, {2000, 1e10}, {3000, 20}}, 1},
        // Control points out of order and repeated, as only a hand edit stores them.
        {{{QStringLiteral("LinearWeight"), 0},
          {QStringLiteral("ControlPoints"), points({{100, 100}, {0, 0}, {100, 120}, {50, 40}})}},
         {{1000, 75}, {2000, 80}},
         1},
    };
    for (const Case& c : cases) {
        writeChannel(c.keys);
        Transformer transformer(group);
        QList<Measurement> emitted;
        connect(&transformer, &Transformer::newData, this,
                [&emitted](Measurement m) { emitted.append(m); });
        connect(&transformer, &Transformer::newRate, this,
                [&emitted](Measurement m) { emitted.append(m); });
        // Counts values apart from rates, since the list above collects both. The count also keeps
        // the finiteness check from passing just because nothing was emitted.
        int values = 0;
        connect(&transformer, &Transformer::newData, this, [&values] { ++values; });
        for (const Measurement& m : c.readings) {
            transformer.input(m);
        }
        transformer.produceNewData(c.readings.constLast().time);
        QCOMPARE(values, c.expectedValues);
        for (const Measurement& m : std::as_const(emitted)) {
            QVERIFY(std::isfinite(m.value));
        }
    }
}

void TransformerTest::linearCalibrator_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("expected");

    QTest::newRow("inside") << false << 25.0 << 150.0;
    QTest::newRow("open above") << false << 150.0 << 400.0;
    QTest::newRow("closed above") << true << 150.0 << 300.0;
    QTest::newRow("closed below") << true << -50.0 << 100.0;
    QTest::newRow("closed inside") << true << 50.0 << 200.0;
}

void TransformerTest::linearCalibrator()
{
    QFETCH(bool, closed);
    QFETCH(double, reading);
    QFETCH(double, expected);

    LinearCalibrator calibrator;
    // Maps 0..100 onto 100..300, so a reading of 25 gives 100 + 25 * 2 = 150.
    calibrator.setMeasuredLower(0);
    calibrator.setMeasuredUpper(100);
    calibrator.setMappedLower(100);
    calibrator.setMappedUpper(300);
    calibrator.setClosedRange(closed);
    QSignalSpy spy(&calibrator, &LinearCalibrator::newData);
    const Measurement mapped = calibrator.input(Measurement{42, reading});
    QCOMPARE(mapped.time, qint64(42));
    QCOMPARE(mapped.value, expected);
    // The result must be both returned and emitted, once per reading.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<Measurement>().value, expected);
    QCOMPARE(calibrator.property("closedRange").toBool(), closed);
}

void TransformerTest::linearSplineForwardsSegmentData()
{
    LinearSplineInterpolator curve;
    // A curve without points passes the reading through unchanged.
    QCOMPARE(curve.input(Measurement{1, 7}).value, 7.0);
    curve.newPoint(0, 0);
    curve.newPoint(100, 50);
    // Repeats the input 100, and the later output replaces the 50. The results below show it: -10
    // maps to -10 on a slope of 1, where the 50 would have given -5.
    curve.newPoint(100, 100);
    curve.newPoint(200, 300);
    curve.makeInterpolators();
    // Built twice on purpose: segments left over from the first build would double the signals
    // counted at the end.
    curve.makeInterpolators();
    QSignalSpy spy(&curve, &LinearSplineInterpolator::newData);
    QCOMPARE(curve.input(Measurement{1, 100}).value, 100.0);
    QCOMPARE(curve.input(Measurement{1, 150}).value, 200.0);
    QCOMPARE(curve.input(Measurement{1, 250}).value, 400.0);
    QCOMPARE(curve.input(Measurement{1, -10}).value, -10.0);
    // Only the current segments forward their data.
    QCOMPARE(spy.size(), 4);
}

void TransformerTest::cubicSpline_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");

    QTest::newRow("below") << -100.0 << -75.0;
    QTest::newRow("first knot") << 0.0 << 0.0;
    QTest::newRow("inside first") << 50.0 << 40.625;
    QTest::newRow("middle knot") << 100.0 << 100.0;
    QTest::newRow("inside second") << 150.0 << 190.625;
    QTest::newRow("last knot") << 200.0 << 300.0;
    QTest::newRow("above") << 300.0 << 525.0;
}

void TransformerTest::cubicSpline()
{
    QFETCH(double, input);
    QFETCH(double, expected);

    // The curvature is zero at both ends and 0.015 at the middle knot. At 50 that lowers the line
    // by 9.375 to 40.625, and the end slopes of 0.75 and 2.25 carry on outside: 300 + 100 * 2.25 =
    // 525.
    const CubicSplineInterpolator spline({0, 100, 200}, {0, 100, 300});
    QCOMPARE(spline.input(Measurement{5, input}).value, expected);
    QCOMPARE(spline.input(Measurement{5, input}).time, qint64(5));
}

void TransformerTest::rateOfChange()
{
    // Two seconds of cache, with the rate scaled from per second to per minute.
    RateOfChange rate(2, 60);
    QSignalSpy spy(&rate, &Channel::newData);
    rate.input(Measurement{1000, 100});
    QCOMPARE(spy.size(), 0);
    rate.input(Measurement{2000, 101});
    rate.input(Measurement{3000, 102});
    // The NaN emits nothing and must not enter the cache, or it would spoil the next rate.
    rate.input(Measurement{4000, std::numeric_limits<double>::quiet_NaN()});
    // The reading at 1000 ms has left the 2 s cache.
    rate.input(Measurement{5000, 110});
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).value<Measurement>().value, 60.0);
    QCOMPARE(spy.at(1).at(0).value<Measurement>().value, 60.0);
    QCOMPARE(spy.at(2).at(0).value<Measurement>().time, qint64(5000));
    // From 3000 to 5000 ms the value rises by 8, which is 4 per second and 240 per minute.
    QCOMPARE(spy.at(2).at(0).value<Measurement>().value, 240.0);
}

MARVOK_TEST_MAIN(TransformerTest)
#include "tst_transformer.moc"
