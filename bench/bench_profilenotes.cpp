// What opening a profile with very many notes costs a roasting window: the
// profile read into the reference batch as "&Open" reads it, and the table
// and the three graphs painted once after it; and what reading it alone
// costs. The notes lie 1 ms apart from
// minute 5 of a 15-minute roast, each with a text of its own; the argument
// is their number, up to as many as the roast-log reader admits.

#include "acquisition/RoasterSettings.h"
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/RoastLogReader.h"
#include "batch/ValueColumn.h"
#include "roasting/GraphWidget.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"

#include "BenchmarkMain.h"
#include "PaintCounter.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const QString roasterKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const qint64 firstNote = 5 * 60000;

// A roaster without devices: the window shows the reference only.
void writeRoaster()
{
    RoasterSettings::writeKeyList(QLatin1String(RoasterSettings::MachineListArray), {roasterKey});
    QSettings settings;
    settings.beginGroup(RoasterSettings::roasterGroup(roasterKey));
    settings.setValue(QStringLiteral("name"), QStringLiteral("Bench"));
    const QList<std::pair<const char*, int>> graph = {
        {"graphDuration", 20},     {"graphDurationTickInterval", 2}, {"graphMinTempF", 100},
        {"graphMaxTempF", 500},    {"graphTempFTickInterval", 100},  {"graphMinRateF", 0},
        {"graphMaxRateF", 30},     {"graphRateTickF", 10},           {"graphUnitlessMin", 0},
        {"graphUnitlessMax", 100}, {"graphUnitlessTick", 50},
    };
    for (const auto& [name, value] : graph)
        settings.setValue(QLatin1String(name), value);
}

QByteArray profileWithNotes(int notes)
{
    Batch batch;
    ValueColumn bean(QStringLiteral("Bean"));
    batch.addColumn(&bean);
    for (qint64 t = 0; t <= 15 * 60000; t += 1000)
        bean.input(Measurement{t, 200 + 240 * (1 - std::exp(-double(t) / 400000))});
    // Filled before the batch follows it: the batch gathers its note times
    // anew on every note.
    NoteColumn column(QStringLiteral("Note"));
    for (int i = 0; i < notes; ++i)
        column.input(Note{firstNote + i, QStringLiteral("Note %1").arg(i + 1)});
    batch.addColumn(&column);
    return batch.serialize();
}

void BM_OpenProfileWithNotes(benchmark::State& state)
{
    QByteArray profile = profileWithNotes(int(state.range(0)));
    auto* roaster = new Roaster(roasterKey);
    // The window is the roaster's one user and takes it along.
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    window->resize(1600, 1000);
    window->show();
    PaintCounter paints;
    for (GraphWidget* graph : window->findChildren<GraphWidget*>())
        graph->installEventFilter(&paints);
    QApplication::processEvents();

    const qint64 paintsBefore = paints.paints;
    for (auto _ : state) {
        QBuffer buffer(&profile);
        buffer.open(QIODevice::ReadOnly);
        roaster->loadBatch(&buffer, QStringLiteral("notes.xml"));
        QApplication::processEvents();
    }
    state.counters["notes"] = double(roaster->getReferenceBatch()->noteTimes().size());
    state.counters["paints"] = benchmark::Counter(double(paints.paints - paintsBefore),
                                                  benchmark::Counter::kAvgIterations);
}

// The same profile read into a batch that nothing shows: what the reader
// alone costs, to tell it apart from the window.
void BM_ReadProfileWithNotesUnshown(benchmark::State& state)
{
    QByteArray profile = profileWithNotes(int(state.range(0)));
    Batch batch;
    for (auto _ : state) {
        QBuffer buffer(&profile);
        buffer.open(QIODevice::ReadOnly);
        batch.loadBatch(&buffer);
    }
}

} // namespace

BENCHMARK(BM_OpenProfileWithNotes)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(RoastLogReader::maximumNotes)
    ->ArgName("notes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProfileWithNotesUnshown)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(RoastLogReader::maximumNotes)
    ->ArgName("notes")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchmarkEnvironment environment;
    QApplication application(argc, argv);
    writeRoaster();
    return runBenchmarks(argc, argv);
}
