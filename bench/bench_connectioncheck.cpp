// What the storage thread pays, before each delegated request, to find a
// connection that the server has ended: the look at the idle connection's
// socket, against a round trip to the server that a query would cost.
// Run under scripts/with-test-env.

#include "storage/PostgresHandle.h"
#include "support/TestDatabase.h"

#include "BenchmarkMain.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QSqlDatabase openConnection()
{
    static std::unique_ptr<TestDatabase> database = [] {
        auto created = std::make_unique<TestDatabase>();
        if (!created->create()) {
            qFatal("%s", qPrintable(created->errorString()));
        }
        return created;
    }();
    return database->connection();
}

void endedCheck(benchmark::State& state)
{
    const QSqlDatabase connection = openConnection();
    for (auto _ : state) {
        benchmark::DoNotOptimize(isConnectionEnded(connection));
    }
}

void roundTrip(benchmark::State& state)
{
    const QSqlDatabase connection = openConnection();
    QSqlQuery query(connection);
    for (auto _ : state) {
        if (!query.exec(QStringLiteral("SELECT 1")) || !query.next()) {
            state.SkipWithError("SELECT 1 failed");
            break;
        }
    }
}

} // namespace

BENCHMARK(endedCheck);
BENCHMARK(roundTrip);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
