// A roaster's screen while the office's longest report is open on it: a
// roasting window on a DI-145 roaster (the simulator, ten scan lines a
// second) ticking every 250 ms (its timer is precise, so that its grid holds
// still) with a batch recording over a 15-minute reference, and from its
// Reports menu the Batch Log over the lifetime of a roastery of 100,000
// batches. Counters:
//   late_median_ms, late_p90_ms, late_max_ms  how late the ticks came;
//   ticks_lost    ticks that came more than an interval late (readings lost);
//   step_max_ms   the longest the GUI thread went without a turn of its loop;
// and per benchmark:
//   roasting      the roast alone, for comparison;
//   batchLog      the lifetime log opened and come in whole (whole_s from the
//                 choice of "Lifetime", document_mb the growth of resident
//                 memory then, step_in_ms), looked through (step_jump_ms: a
//                 jump to its middle, its end and back), replaced by a day's
//                 log (step_replace_ms) and the window closed (step_close_ms);
//   printBatchLog the lifetime log, once in, printed to a PDF (print_s).
// Run under scripts/with-test-env.

#include "BenchmarkMain.h"
#include "EventLoopProbe.h"
#include "ReferenceRecording.h"
#include "ResidentMemory.h"
#include "RoasteryDatabase.h"
#include "TickLateness.h"

#include "app/Application.h"
#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "reports/BatchLogReport.h"
#include "reports/BatchLogRequest.h"
#include "reports/DateRangeSelector.h"
#include "reports/MarvokReport.h"
#include "reports/ReportRequestRunner.h"
#include "reports/ReportsMenu.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "support/Di145SimulatorProcess.h"
#include "support/IsolatedSettings.h"
#include "support/RoasterFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr qint64 TickInterval = 250;

void waitUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void waitFor(qint64 ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    waitUntil([&elapsed, ms] { return elapsed.elapsed() >= ms; });
}

QByteArray referenceProfile()
{
    Batch batch;
    for (const QString& name : {QStringLiteral("Bean"), QStringLiteral("Gas")}) {
        auto* column = new ValueColumn(name);
        column->setParent(&batch);
        batch.addColumn(column);
        for (qint64 t = 0; t <= 15 * 60000; t += 1000) {
            column->input(Measurement{t, 200 + 240 * (1 - std::exp(-double(t) / 400000))});
        }
    }
    return batch.serialize();
}

// A roasting window on a roaster whose DI-145 is the simulator, recording a
// batch against a reference, with the reports menu the launcher gives it;
// and the counters every benchmark here reports of it.
class RoastingSession
{
public:
    RoastingSession()
        : m_unit(m_directory.filePath(QStringLiteral("di145")),
                 {QStringLiteral("--wave"), QStringLiteral("ramp:200:440:900"),
                  QStringLiteral("--wave"), QStringLiteral("constant:42")})
    {
        if (!m_unit.start()) {
            qFatal("The DI-145 simulator %s did not start", qPrintable(m_unit.program()));
        }
        RoasterFixture fixture;
        fixture.port = m_unit.linkPath();
        fixture.measurementInterval = int(TickInterval);
        fixture.write();
        m_roaster = new Roaster(fixture.key);
        m_window = new RoastingWindow(m_roaster);
        m_window->insertReportsMenu(new ReportsMenu);
        startReferenceRecording(m_window, referenceProfile());
        // Measured from two seconds in on.
        waitFor(2000);
        m_lateness.emplace(m_roaster, TickInterval);
        m_probe.emplace();
    }

    ~RoastingSession()
    {
        // The measures go before the roaster they watch.
        m_probe.reset();
        m_lateness.reset();
        // The window is the roaster's one user and takes it along.
        delete m_window;
    }

    // How late the ticks came and the GUI thread's longest step, since the
    // start or the last restart().
    void restart()
    {
        m_lateness->restart();
        m_probe->restart();
    }
    double longestStepMs() const { return m_probe->longestStepMs(); }
    void report(benchmark::State& state) const
    {
        state.counters["late_median_ms"] = m_lateness->medianMs();
        state.counters["late_p90_ms"] = m_lateness->p90Ms();
        state.counters["late_max_ms"] = m_lateness->maxMs();
        state.counters["ticks_lost"] = m_lateness->skipped();
        state.counters["ticks"] = m_lateness->ticks();
        state.counters["step_max_ms"] = m_probe->longestStepMs();
    }

    // The Batch Log as the roaster opens it from the window's menu.
    BatchLogReport* openBatchLog() const
    {
        for (QAction* action : m_window->findChildren<QAction*>()) {
            if (action->text() == ReportsMenu::tr("Batch Log")) {
                action->trigger();
                break;
            }
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* log = qobject_cast<BatchLogReport*>(window)) {
                return log;
            }
        }
        qFatal("The reports menu opened no Batch Log");
    }

private:
    QTemporaryDir m_directory;
    Di145SimulatorProcess m_unit;
    Roaster* m_roaster = nullptr;
    RoastingWindow* m_window = nullptr;
    std::optional<TickLateness> m_lateness;
    std::optional<EventLoopProbe> m_probe;
};

// One Batch Log window and what it has answered.
class BatchLog
{
public:
    explicit BatchLog(BatchLogReport* window)
        : m_window(window)
        , m_view(window->findChild<MarvokReport*>())
        , m_runner(window->findChild<ReportRequestRunner*>())
        , m_range(window->findChild<DateRangeSelector*>())
    {
        QObject::connect(static_cast<BatchLogRequest*>(m_runner->request()),
                         &BatchLogRequest::refresh, m_window, [this] { ++m_replies; });
    }

    MarvokReport* view() const { return m_view; }

    // Chooses a range and waits until its report is in whole.
    void choose(int namedRange)
    {
        const int replies = m_replies + (m_runner->inFlight() ? 2 : 1);
        m_range->setNamedRange(namedRange);
        waitUntil([&] { return m_replies >= replies && !m_runner->inFlight(); });
        waitUntil([&] { return m_view->isComplete(); });
    }

    // Jumps to the middle of the report, its end and its start, and gives
    // the view half a second at each to show what is there.
    void jumpAround()
    {
        QScrollBar* bar = m_view->verticalScrollBar();
        for (const int at : {bar->maximum() / 2, bar->maximum(), 0}) {
            bar->setValue(at);
            waitFor(500);
        }
    }

    // Closes the window and waits until its request, rows and all, is gone.
    void close()
    {
        bool requestGone = false;
        QObject context;
        QObject::connect(m_runner->request(), &QObject::destroyed, &context,
                         [&requestGone] { requestGone = true; });
        m_window->close();
        waitUntil([&requestGone] { return requestGone; });
    }

private:
    BatchLogReport* m_window;
    MarvokReport* m_view;
    ReportRequestRunner* m_runner;
    DateRangeSelector* m_range;
    int m_replies = 0;
};

void roasting(benchmark::State& state)
{
    RoastingSession session;
    for (auto _ : state) {
        waitFor(30000);
    }
    session.report(state);
}

void batchLog(benchmark::State& state)
{
    RoastingSession session;
    for (auto _ : state) {
        session.restart();
        const double residentBefore = ResidentMemory::megabytes();
        BatchLog log(session.openBatchLog());
        QElapsedTimer whole;
        whole.start();
        log.choose(DateRangeSelector::Lifetime);
        state.counters["whole_s"] = whole.elapsed() / 1000.0;
        state.counters["document_mb"] = ResidentMemory::megabytes() - residentBefore;
        state.counters["step_in_ms"] = session.longestStepMs();
        EventLoopProbe phase;
        log.jumpAround();
        state.counters["step_jump_ms"] = phase.longestStepMs();
        phase.restart();
        log.choose(DateRangeSelector::Today);
        state.counters["step_replace_ms"] = phase.longestStepMs();
        phase.restart();
        log.close();
        // A few more ticks, so a free that holds the thread shows.
        waitFor(2 * TickInterval);
        state.counters["step_close_ms"] = phase.longestStepMs();
    }
    session.report(state);
}

void printBatchLog(benchmark::State& state)
{
    RoastingSession session;
    BatchLog log(session.openBatchLog());
    log.choose(DateRangeSelector::Lifetime);
    QTemporaryDir directory;
    for (auto _ : state) {
        session.restart();
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(directory.filePath(QStringLiteral("log.pdf")));
        QElapsedTimer printing;
        printing.start();
        QSignalSpy printed(log.view(), &MarvokReport::printed);
        log.view()->printTo(std::move(printer));
        waitUntil([&printed] { return !printed.isEmpty(); });
        state.counters["print_s"] = printing.elapsed() / 1000.0;
        waitFor(2 * TickInterval);
    }
    session.report(state);
    log.close();
}

} // namespace

BENCHMARK(roasting)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(batchLog)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(printBatchLog)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    IsolatedSettings settings;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("MARVOK_TOOLS_DIR")) {
        qputenv("MARVOK_TOOLS_DIR", MARVOK_BENCH_TOOLS_DIR);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Marvok"));
    QCoreApplication::setApplicationName(QStringLiteral("Marvok"));
    Application application(argc, argv);
    Application::setQuitOnLastWindowClosed(false);
    // The database points the settings at itself; the storage thread then
    // connects to it.
    RoasteryDatabase::instance();
    QSignalSpy connected(&application, &Application::userListChanged);
    application.resetStorage();
    if (!connected.wait(30000)) {
        qFatal("The storage thread did not answer");
    }
    return runBenchmarks(argc, argv);
}
