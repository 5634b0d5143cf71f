// Each report over a roastery's ten years (RoasteryDatabase).
// One iteration is what a report window does: the request sent to the
// storage thread, and its document (and the Batch Log's preview) shown in
// a report view, which takes a long one in from the event loop. Counters,
// in milliseconds from the sending:
//   answer_ms    the answer (query and, where it is built there, the HTML);
//   first_ms     until the view holds more than a screen (or all there is);
//   whole_ms     until the whole document is in;
//   step_ms      the longest the GUI thread went without a turn of its
//                event loop meanwhile: what a roast's tick would wait;
//   document_mb  the growth of resident memory (in the first iteration);
//   replace_ms   putting a one-line report in its place.
// Run under scripts/with-test-env.

#include "EventLoopProbe.h"
#include "ResidentMemory.h"
#include "RoasteryDatabase.h"

#include "reports/AvailabilityRequest.h"
#include "reports/BatchLogRequest.h"
#include "reports/CostRequest.h"
#include "reports/InvoicesRequest.h"
#include "reports/MarvokReport.h"
#include "reports/RecentProductionRequest.h"
#include "storage/StorageInterface.h"
#include "support/IsolatedSettings.h"

#include "BenchmarkMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>

namespace {

StorageInterface* storage = nullptr;

template<typename Request, typename Signal>
void runReport(benchmark::State& state, Request& request, Signal answered)
{
    MarvokReport view;
    view.resize(1000, 800);
    view.show();
    QElapsedTimer sent;
    bool answer = false;
    bool shown = false;
    double answerMs = 0;
    QObject::connect(&request, answered, &view, [&] {
        answerMs += sent.nsecsElapsed() / 1e6;
        answer = true;
        shown = true;
        view.showReport(request.reportContent());
    });
    if constexpr (std::is_same_v<Request, BatchLogRequest>) {
        QObject::connect(&request, &BatchLogRequest::preview, &view, [&](const QString& html) {
            shown = true;
            view.showReport(html);
        });
    }
    EventLoopProbe probe;
    double firstMs = 0;
    double wholeMs = 0;
    double stepMs = 0;
    double documentMb = 0;
    double replaceMs = 0;
    for (auto _ : state) {
        const double residentBefore = ResidentMemory::megabytes();
        answer = false;
        shown = false;
        sent.start();
        probe.restart();
        storage->sendRequest(&request);
        double first = -1;
        while (!answer || !view.isComplete()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (first < 0 && shown
                && (view.verticalScrollBar()->maximum() > 0 || (answer && view.isComplete()))) {
                first = sent.nsecsElapsed() / 1e6;
            }
        }
        firstMs += first;
        wholeMs += sent.nsecsElapsed() / 1e6;
        stepMs = std::max(stepMs, probe.longestStepMs());
        documentMb = std::max(documentMb, ResidentMemory::megabytes() - residentBefore);
        QElapsedTimer replace;
        replace.start();
        view.showReport(QStringLiteral("<html>-</html>"));
        replaceMs += replace.nsecsElapsed() / 1e6;
        while (view.verticalScrollBar()->maximum() > 0) {
            QCoreApplication::processEvents();
        }
    }
    const double runs = double(state.iterations());
    state.counters["answer_ms"] = answerMs / runs;
    state.counters["first_ms"] = firstMs / runs;
    state.counters["whole_ms"] = wholeMs / runs;
    state.counters["step_ms"] = stepMs;
    state.counters["document_mb"] = documentMb;
    state.counters["replace_ms"] = replaceMs / runs;
}

void batchLogLifetime(benchmark::State& state)
{
    BatchLogRequest request;
    runReport(state, request, &BatchLogRequest::refresh);
}

void batchLogLastMonth(benchmark::State& state)
{
    BatchLogRequest request;
    request.setDateRange(QDate::currentDate().addDays(-30), QDate::currentDate());
    runReport(state, request, &BatchLogRequest::refresh);
}

void availability(benchmark::State& state)
{
    AvailabilityRequest request;
    runReport(state, request, &RequestInfo::requestFinished);
}

void cost(benchmark::State& state)
{
    CostRequest request;
    runReport(state, request, &RequestInfo::requestFinished);
}

void invoicesLifetime(benchmark::State& state)
{
    InvoicesRequest request;
    runReport(state, request, &RequestInfo::requestFinished);
}

void recentProduction(benchmark::State& state)
{
    RecentProductionRequest request;
    runReport(state, request, &RequestInfo::requestFinished);
}

} // namespace

BENCHMARK(batchLogLifetime)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(batchLogLastMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(availability)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(cost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(invoicesLifetime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(recentProduction)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    IsolatedSettings settings;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The database first: it points the settings at itself, and the
    // storage thread connects to what they say.
    RoasteryDatabase::instance();
    StorageInterface storageInterface;
    storage = &storageInterface;
    const int status = runBenchmarks(argc, argv);
    storageInterface.close();
    return status;
}
