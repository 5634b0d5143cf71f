// The cost of one reading and one tick of a channel transformer with the
// whole pipeline configured, for several smoothing windows.

#include "acquisition/Transformer.h"

#include "BenchmarkMain.h"

#include <QCoreApplication>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
const QString group = QStringLiteral("machines/bench/devices/d/channel1");
// Readings every 100 ms, ticks every 250 ms, as a fast DI-145 channel gives.
const qint64 readingInterval = 100;
const qint64 tickInterval = 250;

// Clears the group first, so that a run with another window starts from the same keys. Both
// benchmarks call it before they construct their transformer on that group.
void writeChannel(int smoothingSeconds)
{
    QSettings settings;
    settings.remove(group);
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("GrossCalibration"), true);
    settings.setValue(QStringLiteral("MeasuredLower"), 0);
    settings.setValue(QStringLiteral("MeasuredUpper"), 16384);
    settings.setValue(QStringLiteral("MappedLower"), 0);
    settings.setValue(QStringLiteral("MappedUpper"), 1000);
    settings.setValue(QStringLiteral("Clamp"), true);
    settings.setValue(QStringLiteral("EWMAalpha"), 0.5);
    settings.setValue(QStringLiteral("SmoothingWindow"), smoothingSeconds);
    settings.setValue(QStringLiteral("RateScale"), 60);
    settings.setValue(QStringLiteral("LinearWeight"), 0.5);
    settings.setValue(QStringLiteral("limitPrecision"), true);
    settings.setValue(QStringLiteral("decimalPlaces"), 1);
    settings.beginWriteArray(QStringLiteral("ControlPoints"), 4);
    // Mapped linearly from 0 to 16384 onto 0 to 1000, the readings' 3000 to 9000 come to about 183
    // to 549, which lies within these points.
    const double points[][2] = {{0, 0}, {200, 210}, {400, 395}, {600, 610}};
    for (int i = 0; i < 4; ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("Input"), points[i][0]);
        settings.setValue(QStringLiteral("Output"), points[i][1]);
    }
    settings.endArray();
}

double reading(qint64 time)
{
    // Stays between 3000 and 9000, inside the measured range, and takes about 377 s for a full
    // swing.
    return 6000.0 + 3000.0 * std::sin(double(time) / 60000.0);
}

// One reading into a warmed-up transformer.
void BM_TransformerInput(benchmark::State& state)
{
    writeChannel(int(state.range(0)));
    Transformer transformer(group);
    qint64 time = 1000;
    // 1000 readings at 100 ms span 99.9 s, more than the longest window of 30 s, so the window's
    // whole length is covered before timing starts.
    for (int i = 0; i < 1000; ++i, time += readingInterval) {
        transformer.input(Measurement{time, reading(time)});
    }
    for (auto _ : state) {
        transformer.input(Measurement{time, reading(time)});
        // Time moves on with each timed reading, so no timestamp comes twice.
        time += readingInterval;
    }
}

// One tick: the least-squares fit over the window and both emissions.
void BM_TransformerTick(benchmark::State& state)
{
    writeChannel(int(state.range(0)));
    Transformer transformer(group);
    double sink = 0.0;
    QObject::connect(&transformer, &Transformer::newData,
                     [&sink](Measurement m) { sink += m.value; });
    QObject::connect(&transformer, &Transformer::newRate,
                     [&sink](Measurement m) { sink += m.value; });
    qint64 time = 1000;
    for (int i = 0; i < 1000; ++i, time += readingInterval) {
        transformer.input(Measurement{time, reading(time)});
    }
    // The loop leaves time one interval past the last reading: 101000 gives a newest of 100900 and
    // a tick at 101025. Each iteration asks for that same moment, with no reading in between.
    const qint64 newest = time - readingInterval;
    for (auto _ : state) {
        transformer.produceNewData(newest + tickInterval / 2);
    }
    benchmark::DoNotOptimize(sink);
}
}

// The argument is the smoothing window in seconds.
BENCHMARK(BM_TransformerInput)->Arg(0)->Arg(5)->Arg(30);
BENCHMARK(BM_TransformerTick)->Arg(0)->Arg(5)->Arg(30);

int main(int argc, char** argv)
{
    // writeChannel removes and writes keys through the default QSettings, so this must exist
    // before the first benchmark runs and outlive the last.
    BenchmarkEnvironment environment;
    return runBenchmarks(argc, argv);
}
