// Writing and reading the roast log of a 60-minute profile with 8 value
// columns recorded every 250 ms and a handful of notes, and searching it;
// reading it with its four rates all under the one default name; and
// reading each of the hostile roast logs whose time and memory the tests
// bound, each a few megabytes.

#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "tests/support/HostileRoastLogs.h"

#include "BenchmarkMain.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
const qint64 duration = 60 * 60 * 1000;
const qint64 interval = 250;
const int valueColumns = 8;

struct Profile
{
    // Every other column is a rate; with sharedRateNames every rate keeps
    // the default name "Rate", as the rates of channels nobody renamed do.
    explicit Profile(bool sharedRateNames = false)
    {
        for (int c = 0; c < valueColumns; ++c) {
            const QString name = sharedRateNames && c % 2 ? QStringLiteral("Rate")
                                                          : QStringLiteral("Series %1").arg(c);
            auto column = std::make_unique<ValueColumn>(name);
            column->setType(c % 2 ? Series_RelativeTemperature : Series_Temperature);
            batch.addColumn(column.get());
            columns.push_back(std::move(column));
        }
        batch.addColumn(&notes);
        for (qint64 t = 0; t <= duration; t += interval) {
            for (int c = 0; c < valueColumns; ++c) {
                columns[size_t(c)]->input(
                    Measurement{t, 200.0 + 10.0 * c + std::sin(double(t) / 1000.0 + c) * 3.7});
            }
            if (t % 300000 == 1250) {
                notes.input(Note{t, QStringLiteral("Note at %1").arg(t)});
            }
        }
    }

    Batch batch;
    std::vector<std::unique_ptr<ValueColumn>> columns;
    NoteColumn notes{QStringLiteral("Note")};
};

void BM_SerializeProfile(benchmark::State& state)
{
    Profile profile;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray document = profile.batch.serialize();
        bytes += document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    state.SetBytesProcessed(bytes);
}

// Reads a document into one batch again and again, as a roaster's
// reference is replaced.
void BM_LoadDocument(benchmark::State& state, const QByteArray& document)
{
    Batch batch;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(document);
        buffer.open(QIODevice::ReadOnly);
        batch.loadBatch(&buffer);
        benchmark::DoNotOptimize(batch.untranslatedMaxTime());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * document.size());
}

void BM_LoadProfile(benchmark::State& state)
{
    BM_LoadDocument(state, Profile().batch.serialize());
}

void BM_LoadProfileWithSharedRateNames(benchmark::State& state)
{
    BM_LoadDocument(state, Profile(true).batch.serialize());
}
}

// The rising-threshold search through a profile that never reaches the
// threshold, as a range timer's reference figures or the translator run it
// on every profile load.
void BM_FindRisingThresholdNeverReached(benchmark::State& state)
{
    Profile profile;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile.columns.front()->findRisingThreshold(1000.0, 0));
    }
}

BENCHMARK(BM_SerializeProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfileWithSharedRateNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRisingThresholdNeverReached)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv)
{
    // The reader logs each hostile document it stops early, at every run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (const HostileRoastLog& log : hostileRoastLogs()) {
        const std::string name = "BM_LoadHostileRoastLog/" + log.name.toStdString();
        benchmark::RegisterBenchmark(name.c_str(), BM_LoadDocument, log.document)
            ->Unit(benchmark::kMillisecond);
    }
    return runBenchmarks(argc, argv);
}
