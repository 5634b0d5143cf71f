// Each report over a roastery's ten years: 100,000 batches of two green
// coffees each (and their 200,000 use rows), 2,000 green coffees, 200
// roasted items of which 40 are offered, 5,000 invoices of three lines.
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

#include "reports/AvailabilityRequest.h"
#include "reports/BatchLogRequest.h"
#include "reports/CostRequest.h"
#include "reports/InvoicesRequest.h"
#include "reports/MarvokReport.h"
#include "reports/RecentProductionRequest.h"
#include "storage/CheckDatabase.h"
#include "storage/StorageInterface.h"
#include "support/IsolatedSettings.h"
#include "support/TestDatabase.h"

#include "BenchmarkMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>

namespace {

TestDatabase* roastery()
{
    static std::unique_ptr<TestDatabase> database = [] {
        auto created = std::make_unique<TestDatabase>();
        if (!created->create()) {
            qFatal("%s", qPrintable(created->errorString()));
        }
        CheckDatabase check;
        QSqlDatabase connection = created->connection();
        check.usePsqlConnection(connection);
        const QStringList statements{
            "INSERT INTO coffees (id, name, unit, category, origin, quantity) SELECT g, 'Green "
            "coffee ' || g, 'lb', 'Coffee: Unroasted', 'Origin ' || (g % 40), 0 FROM "
            "generate_series(1, 2000) g",
            "INSERT INTO purchase (time, item, quantity, cost, vendor) SELECT localtimestamp - "
            "interval '3650 days', g, 2000, 3 + (g % 50) / 10.0, 'Importer' FROM "
            "generate_series(1, 2000) g",
            "INSERT INTO lb_bag_conversion (item, conversion) SELECT g, 60 FROM "
            "generate_series(1, 2000) g",
            "INSERT INTO items (id, name, unit, category) SELECT 10000 + g, 'Roasted coffee ' || "
            "g, 'lb', 'Coffee: Roasted' FROM generate_series(1, 200) g",
            "INSERT INTO current_items (item) SELECT 10000 + g FROM generate_series(1, 40) g",
            // Per-row triggers would update the stock 200,000 times; the
            // uses and the stock they leave are written in one go instead.
            "ALTER TABLE roasting_log DISABLE TRIGGER USER",
            "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, "
            "unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, machine, "
            "duration, approval, files) SELECT localtimestamp - g * interval '52.56 minutes', "
            "ARRAY[1 + g % 2000, 1 + (g * 7 + 1) % 2000]::bigint[], '{10,5}', 15, 10001 + g % "
            "200, 12 + (g % 10) / 10.0, 'ROAST', 1, '00:12:00', g % 3 <> 0, ARRAY[g]::bigint[] "
            "FROM generate_series(1, 100000) g",
            "ALTER TABLE roasting_log ENABLE TRIGGER USER",
            "ALTER TABLE use DISABLE TRIGGER USER",
            "INSERT INTO use (time, item, quantity) SELECT time, unnest(unroasted_id), "
            "unnest(unroasted_quantity) FROM roasting_log",
            "ALTER TABLE use ENABLE TRIGGER USER",
            "UPDATE coffees SET quantity = 2000 - (SELECT coalesce(sum(quantity), 0) FROM use "
            "WHERE use.item = coffees.id)",
            "INSERT INTO invoices (id, invoice, vendor, time) SELECT g, 'INV-' || g, 'Vendor ' || "
            "(g % 30), localtimestamp - g * interval '17.5 hours' FROM generate_series(1, 5000) g",
            "INSERT INTO invoice_items (invoice_id, record_type, item_id, description, cost) "
            "SELECT g / 3 + 1, CASE WHEN g % 3 = 0 THEN 'FEE' ELSE 'PURCHASE' END, g % 2000, "
            "'Line', 100 + g % 400 FROM generate_series(0, 14999) g",
            // As autovacuum leaves a database of that age.
            "VACUUM ANALYZE",
        };
        for (const QString& statement : statements) {
            if (!created->exec(statement)) {
                qFatal("%s", qPrintable(created->errorString()));
            }
        }
        return created;
    }();
    return database.get();
}

StorageInterface* storage = nullptr;

// The resident memory of the process, in megabytes.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return 0;
}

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
    QElapsedTimer sinceTurn;
    qint64 longestTurn = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestTurn = std::max(longestTurn, sinceTurn.elapsed());
        sinceTurn.restart();
    });
    turns.start(1);
    double firstMs = 0;
    double wholeMs = 0;
    double stepMs = 0;
    double documentMb = 0;
    double replaceMs = 0;
    for (auto _ : state) {
        const double residentBefore = residentMb();
        answer = false;
        shown = false;
        longestTurn = 0;
        sent.start();
        sinceTurn.start();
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
        stepMs = std::max(stepMs, double(longestTurn));
        documentMb = std::max(documentMb, residentMb() - residentBefore);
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
    roastery();
    StorageInterface storageInterface;
    storage = &storageInterface;
    const int status = runBenchmarks(argc, argv);
    storageInterface.close();
    return status;
}
