/*
 * Checks how the storage thread serves the request kinds on a running PostgreSQL server: their
 * tables and error codes, when a request is run again, what a failed save leaves behind and in
 * what order queued requests finish. init() gives each test a new database and StorageInterface,
 * and run() sends a request, waits for it and hands back its result. m_database works on the same
 * database over a session of its own, both to prepare rows and to see what was really stored.
 * Several tests let a query insert into a table named runs, so that the rows count how often the
 * request was executed and on how many connections.
 */
#include "storage/RequestInfo.h"
#include "storage/StorageInterface.h"
#include "support/RequestWaiter.h"
#include "support/SaveBatchArguments.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <memory>

namespace {

// A delegated request that records where and on what it ran.
class ProbeRequest : public RequestInfo
{
public:
    ProbeRequest()
        : RequestInfo(Request_Delegated)
    {
    }

    void usePsqlConnection(QSqlDatabase& database) override
    {
        // Written on the storage thread and read by the test only after the request has finished,
        // so the members need no lock.
        thread = QThread::currentThread();
        wasOpen = database.isOpen();
        QSqlQuery query(database);
        // A failed query leaves databaseName empty, which the test then sees as a name that does
        // not match.
        if (query.exec(QStringLiteral("SELECT current_database()")) && query.next()) {
            databaseName = query.value(0).toString();
        }
    }

    // The defaults mean "never called": a null thread tells a request that was skipped from one
    // that ran on the wrong thread.
    QThread* thread = nullptr;
    bool wasOpen = false;
    QString databaseName;
};

} // namespace

class StorageWorkerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noneFinishesEmpty();
    void connectionTest();
    void delegatedRunsOnStorageThread();
    void invalidKind_data();
    void invalidKind();
    void customQueriesTables();
    void customQueriesRetryOnce();
    void newBatchData();
    void saveBatchStoresEverything();
    void saveBatchArgumentCount();
    void saveBatchFailedLogInsertKeepsNothing();
    void saveBatchFailedPlanKeepsNothing();
    void loadProfile();
    void productionSummary();
    void sentAgainRunsAgain();
    void terminatedBackendIsRetried();
    void revokedPrivilegeRunsFourTimes();
    void closeFinishesQueuedRequests();
    void newBatchDataWithoutItemsPrivilege();
    void failingForGoodWithoutPrivileges_data();
    void failingForGoodWithoutPrivileges();

private:
    RequestResult run(RequestInfo& request);
    QString connectAsNewRole(const QStringList& grants);
    bool seedStock();

    // Declared before m_storage and so destroyed after it, the same order that cleanup() follows.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<StorageInterface> m_storage;
};

void StorageWorkerTest::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    m_storage = std::make_unique<StorageInterface>();
    // Requests are served after the schema check, so once this one is back
    // the schema exists and the test may fill it.
    RequestInfo ready;
    QVERIFY(sendAndWait(*m_storage, ready));
}

void StorageWorkerTest::cleanup()
{
    // The storage thread has to end first so that its session no longer uses the database when
    // that is removed.
    m_storage.reset();
    m_database.reset();
}

// Returns a copy of the result, so sending the same request again does not change what an earlier
// call returned. The program is ended when a request does not finish, since the storage thread may
// still be using the caller's object.
RequestResult StorageWorkerTest::run(RequestInfo& request)
{
    if (!sendAndWait(*m_storage, request)) {
        qFatal("A storage request did not finish");
    }
    return request.result();
}

bool StorageWorkerTest::seedStock()
{
    // Coffees and items start with quantity 0 and the database itself adds the purchases, which
    // makes the stock 100 for coffee 1 and 50 for coffee 2. Tests rely on these figures, and on
    // only coffee 1 having a bag conversion. The order matters: the later rows refer to ids
    // inserted by the earlier ones.
    const QStringList statements = {
        QStringLiteral("INSERT INTO coffees (id, name, unit, quantity, category, origin) VALUES "
                       "(1, 'Kenya AA', 'lb', 0, 'Coffee: Unroasted', 'Kenya'), "
                       "(2, 'Brazil Santos', 'lb', 0, 'Coffee: Unroasted', 'Brazil')"),
        QStringLiteral("INSERT INTO items (id, name, unit, quantity, category) VALUES "
                       "(10, 'House Blend', 'lb', 0, 'Coffee: Roasted'), "
                       "(11, 'Espresso', 'lb', 0, 'Coffee: Roasted')"),
        QStringLiteral("INSERT INTO current_items VALUES (10), (11)"),
        QStringLiteral("INSERT INTO lb_bag_conversion VALUES (1, 132)"),
        QStringLiteral("INSERT INTO purchase (time, item, quantity, cost, vendor) VALUES "
                       "('2024-01-02 10:00', 1, 100, 3.5, 'Importer'), "
                       "('2024-01-02 10:00', 2, 50, 2.5, 'Importer')"),
    };
    // Stops at the first failing statement and logs the reason, because the caller's QVERIFY would
    // show only that the result was false.
    for (const QString& statement : statements) {
        if (!m_database->exec(statement)) {
            qWarning("%s", qPrintable(m_database->errorString()));
            return false;
        }
    }
    return true;
}

void StorageWorkerTest::noneFinishesEmpty()
{
    // A default-made request has kind Request_None and does no work, yet it passes through the
    // queue and is finished like others. init() depends on that to learn when the storage is
    // ready.
    RequestInfo request;
    QCOMPARE(request.requestType(), Request_None);
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    QVERIFY(result.tables.isEmpty());
    QCOMPARE(request.retries(), 0);
}

void StorageWorkerTest::connectionTest()
{
    RequestInfo request(Request_ConnectionTest);
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    QVERIFY(result.tables.isEmpty());
}

void StorageWorkerTest::delegatedRunsOnStorageThread()
{
    ProbeRequest request;
    const RequestResult result = run(request);
    // Checked on its own first, because a null thread would also differ from the current one and
    // pass the next line.
    QVERIFY(request.thread);
    QVERIFY(request.thread != QThread::currentThread());
    QVERIFY(request.wasOpen);
    QCOMPARE(request.databaseName, m_database->databaseName());
    // What a delegated request finds stays in its own members; the common result remains empty and
    // without error.
    QCOMPARE(result.errorType, 0);
    QVERIFY(result.errorCode.isEmpty());
    QVERIFY(result.tables.isEmpty());
}

void StorageWorkerTest::invalidKind_data()
{
    // Two numbers that stand for no request kind, one positive and one negative, so that both
    // directions end in the error branch.
    QTest::addColumn<int>("kind");
    QTest::newRow("8") << 8;
    QTest::newRow("-1") << -1;
}

void StorageWorkerTest::invalidKind()
{
    QFETCH(int, kind);
    RequestInfo request(static_cast<RequestType>(kind));
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 5);
    QCOMPARE(result.errorCode, QStringLiteral("MARVOK_INVALID_REQUEST"));
    QCOMPARE(result.errorMessage, QStringLiteral("Invalid request type"));
    QCOMPARE(result.errorDetails, QStringLiteral("Invalid request failed successfully."));
    // Running it again could not change the outcome, so no retry is spent.
    QCOMPARE(request.retries(), 0);
}

void StorageWorkerTest::customQueriesTables()
{
    RequestInfo request(Request_CustomQueries);
    // Each entry holds the SQL followed by pairs of placeholder and value, so 2 and 3 give the
    // total 5. The last name of the first entry has no value and is ignored. The type casts put a
    // double colon right behind a placeholder, which must not be read as another placeholder.
    request.setArguments({
        QVariantList{QStringLiteral("SELECT :a::int + :b::int AS total, :c::text AS label"),
                     QStringLiteral(":a"), 2, QStringLiteral(":b"), 3, QStringLiteral(":c"),
                     QStringLiteral("sum"), QStringLiteral("unpaired")},
        QVariantList{},
        QVariantList{QStringLiteral("SELECT 1 AS one WHERE false")},
        QVariantList{QStringLiteral("SELECT n FROM generate_series(1, 3) AS n")},
    });
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    // Four entries but three tables, as the empty entry adds none. The later indexes move up by
    // one: table 1 is the query without rows, table 2 the series.
    QCOMPARE(result.tables.size(), 3);
    QCOMPARE(result.tables.at(0).columns, (QStringList{"total", "label"}));
    QCOMPARE(result.value(0, 0, 0).toInt(), 5);
    QCOMPARE(result.value(0, 0, 1).toString(), QStringLiteral("sum"));
    // A query without rows has no column names either.
    QVERIFY(result.tables.at(1).columns.isEmpty());
    QCOMPARE(result.tables.at(1).rowCount(), 0);
    QCOMPARE(result.tables.at(2).rowCount(), 3);
    // The indexes are table, row and column, each from 0, so this is the third number of the
    // series.
    QCOMPARE(result.value(2, 2, 0).toInt(), 3);
}

void StorageWorkerTest::customQueriesRetryOnce()
{
    QVERIFY(m_database->exec(QStringLiteral("CREATE TABLE runs (backend int)")));
    // The second statement divides by zero on the first run only, so the
    // whole request runs twice on two connections.
    RequestInfo request(Request_CustomQueries);
    // On the first run the insert makes the count 1 and the division is by 1 - 1 = 0. That row
    // stays, since the statements do not share a transaction, so on the second run the count is 2
    // and the result is 1 / (2 - 1) = 1.
    request.setArguments({
        QVariantList{QStringLiteral("INSERT INTO runs SELECT pg_backend_pid()")},
        QVariantList{QStringLiteral("SELECT 1 / (count(*) - 1) AS ok FROM runs")},
    });
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    // The insert has a table too, though without rows. Two tables and not more show that those of
    // the failed run were discarded.
    QCOMPARE(result.tables.size(), 2);
    QCOMPARE(result.value(1, 0, 0).toInt(), 1);
    QCOMPARE(request.retries(), 1);
    // Two different server processes prove that the storage opened a new connection for the retry
    // instead of repeating the query on the old one.
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(DISTINCT backend) FROM runs")).toInt(),
             2);
}

void StorageWorkerTest::newBatchData()
{
    QVERIFY(seedStock());
    QVERIFY(m_database->exec(
        QStringLiteral("INSERT INTO files (name, type, file) VALUES ('plan', 'profile', 'x')")));
    const int fileId = m_database->value(QStringLiteral("SELECT max(id) FROM files")).toInt();
    // Only item 10 gets a stored plan, so the two items differ in the file column checked below.
    QVERIFY(m_database->exec(
        QStringLiteral("INSERT INTO item_files VALUES ('2024-01-01', 10, '{%1}')").arg(fileId)));

    RequestInfo request(Request_NewBatchData);
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    QCOMPARE(result.tables.size(), 2);
    const ResultTable& items = result.tables.at(0);
    // The items come sorted by name, so Espresso with id 11 stands before House Blend with id 10.
    // Espresso has no plan and its file column is null.
    QCOMPARE(items.rowCount(), 2);
    QCOMPARE(items.value(0, 1).toString(), QStringLiteral("Espresso"));
    QVERIFY(items.value(0, 2).isNull());
    QCOMPARE(items.value(1, 0).toInt(), 10);
    QCOMPARE(items.value(1, 2).toInt(), fileId);
    // Each name carries the id in brackets. Column 2 is the stock, 50 from the purchase, and
    // column 3 the bag conversion: null for Brazil Santos, which has none, and 132 for Kenya AA.
    const ResultTable& coffees = result.tables.at(1);
    QCOMPARE(coffees.rowCount(), 2);
    QCOMPARE(coffees.value(0, 1).toString(), QStringLiteral("Brazil Santos (2)"));
    QCOMPARE(coffees.value(0, 2).toDouble(), 50.0);
    QVERIFY(coffees.value(0, 3).isNull());
    QCOMPARE(coffees.value(1, 3).toDouble(), 132.0);
}

void StorageWorkerTest::saveBatchStoresEverything()
{
    QVERIFY(seedStock());
    RequestInfo request(Request_SaveBatch);
    // The final true asks for the link between item and plan, the row in item_files that is
    // checked further down.
    request.setArguments(saveBatchArguments(QStringLiteral("2024-03-01 09:15:00"), 10, true));
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    QVERIFY(result.tables.isEmpty());

    const int fileId = m_database->value(QStringLiteral("SELECT id FROM files")).toInt();
    QCOMPARE(m_database->value(QStringLiteral("SELECT name FROM files")).toString(),
             QStringLiteral("profile.xml"));
    QCOMPARE(m_database->value(QStringLiteral("SELECT file FROM files")).toByteArray(),
             QByteArray("<!DOCTYPE roastlog3.0>\n<roastlog/>"));
    // Joining the columns lets one comparison cover the whole row. concat_ws leaves out null
    // values, so a column that was not stored shortens the text and fails the test. The total 15
    // is the sum of 10.5 and 4.5.
    QCOMPARE(
        m_database
            ->value(QStringLiteral(
                "SELECT concat_ws('|', unroasted_id, unroasted_quantity, unroasted_total_quantity,"
                " roasted_id, roasted_quantity, transaction_type, annotation, machine, duration,"
                " approval, files, person) FROM roasting_log"))
            .toString(),
        QStringLiteral("{1,2}|{10.5,4.5}|15|10|12.75|ROAST|even roast|1|00:12:30|t|{%1}|Anna")
            .arg(fileId));
    QCOMPARE(m_database
                 ->value(QStringLiteral("SELECT concat_ws('|', time, item, files) FROM item_files"))
                 .toString(),
             QStringLiteral("2024-03-01 09:15:00|10|{%1}").arg(fileId));
    // The roasting-log row's own bookkeeping: one use row per green coffee,
    // with the operator's name, lowering each stock.
    QCOMPARE(m_database->column(QStringLiteral(
                 "SELECT concat_ws('|', item, quantity, person) FROM use ORDER BY item")),
             (QVariantList{"1|10.5|Anna", "2|4.5|Anna"}));
    // The purchases gave 100 and 50, and the roast takes 10.5 and 4.5 from them.
    QCOMPARE(m_database->column(
                 QStringLiteral("SELECT quantity FROM items WHERE id IN (1, 2) ORDER BY id")),
             (QVariantList{89.5, 45.5}));
}

void StorageWorkerTest::saveBatchArgumentCount()
{
    QList<QVariant> arguments =
        saveBatchArguments(QStringLiteral("2024-03-01 09:15:00"), 10, false);
    // Leaves 13 arguments, one fewer than a save requires.
    arguments.removeLast();
    RequestInfo request(Request_SaveBatch);
    request.setArguments(arguments);
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 4);
    QCOMPARE(result.errorCode, QStringLiteral("MARVOK_ARGUMENT_ERROR"));
    QCOMPARE(result.errorMessage, QStringLiteral("Incorrect argument count"));
    QCOMPARE(result.errorDetails, QStringLiteral("Request_SaveBatch requires 14 arguments"));
    // The count is checked before anything is written, so neither table has a row.
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 0);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM roasting_log")).toInt(), 0);
}

void StorageWorkerTest::saveBatchFailedLogInsertKeepsNothing()
{
    QVERIFY(seedStock());
    RequestInfo first(Request_SaveBatch);
    // Saved without a plan link, so that a row in item_files could come only from the second save.
    first.setArguments(saveBatchArguments(QStringLiteral("2024-03-01 09:15:00"), 10, false));
    QCOMPARE(run(first).errorType, 0);

    // The same time on the same roaster violates the log's primary key.
    RequestInfo second(Request_SaveBatch);
    second.setArguments(saveBatchArguments(QStringLiteral("2024-03-01 09:15:00"), 11, true));
    const RequestResult result = run(second);
    QCOMPARE(result.errorType, 2);
    // The PostgreSQL code for a unique violation. Unlike a division by zero or a missing
    // privilege, it is reported at once without a retry.
    QCOMPARE(result.errorCode, QStringLiteral("23505"));
    QCOMPARE(second.retries(), 0);
    // The log row holds the id of its file, so the file has to be inserted first. A count of 1
    // shows that the second save's file was taken back when its log row failed.
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 1);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM roasting_log")).toInt(), 1);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM item_files")).toInt(), 0);

    // The save's transaction was rolled back, so the connection serves on.
    RequestInfo third(Request_SaveBatch);
    // The new time avoids the duplicate key. Had the failed transaction stayed open, PostgreSQL
    // would refuse every statement on that connection, and the save could succeed only after a
    // retry.
    third.setArguments(saveBatchArguments(QStringLiteral("2024-03-01 10:30:00"), 11, true));
    QCOMPARE(run(third).errorType, 0);
    QCOMPARE(third.retries(), 0);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM item_files")).toInt(), 1);
}

void StorageWorkerTest::saveBatchFailedPlanKeepsNothing()
{
    QVERIFY(seedStock());
    // Item 99 does not exist, so only the plan link's foreign key fails.
    RequestInfo request(Request_SaveBatch);
    request.setArguments(saveBatchArguments(QStringLiteral("2024-03-01 09:15:00"), 99, true));
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 2);
    // The PostgreSQL code for a foreign key violation.
    QCOMPARE(result.errorCode, QStringLiteral("23503"));
    QCOMPARE(request.retries(), 0);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 0);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM roasting_log")).toInt(), 0);
    // The link is written after the log row, whose bookkeeping has by then lowered the stock. The
    // rollback has to undo that as well: no use rows remain and the quantity is back at the
    // purchased 100.
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM use")).toInt(), 0);
    QCOMPARE(
        m_database->value(QStringLiteral("SELECT quantity FROM items WHERE id = 1")).toDouble(),
        100.0);
}

void StorageWorkerTest::loadProfile()
{
    // The file is given in the hexadecimal form of a bytea value: 3c, 61 and 3e are the bytes of
    // "<a>", which the request must return decoded.
    QVERIFY(m_database->exec(QStringLiteral(
        "INSERT INTO files (name, type, file) VALUES ('stored.xml', 'profile', '\\x3c613e')")));
    const int fileId = m_database->value(QStringLiteral("SELECT id FROM files")).toInt();

    RequestInfo request(Request_LoadProfile);
    request.setArguments({fileId});
    RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    QCOMPARE(result.tables.size(), 1);
    QCOMPARE(result.tables.at(0).columns, (QStringList{"file", "name"}));
    QCOMPARE(result.value(0, 0, 0).toByteArray(), QByteArray("<a>"));
    QCOMPARE(result.value(0, 0, 1).toString(), QStringLiteral("stored.xml"));

    // An id that does not exist is no error: the result has one table without rows or columns.
    // Callers have to look at the row count, because errorType stays 0.
    RequestInfo missing(Request_LoadProfile);
    missing.setArguments({fileId + 1});
    result = run(missing);
    QCOMPARE(result.errorType, 0);
    QCOMPARE(result.tables.size(), 1);
    QCOMPARE(result.tables.at(0).rowCount(), 0);
    QVERIFY(result.tables.at(0).columns.isEmpty());

    // Without an argument nothing is queried, and the request succeeds with no table at all. A
    // save with a wrong argument count reports an error instead.
    RequestInfo empty(Request_LoadProfile);
    result = run(empty);
    QCOMPARE(result.errorType, 0);
    QVERIFY(result.tables.isEmpty());
}

void StorageWorkerTest::productionSummary()
{
    QVERIFY(seedStock());
    // In February item 10 adds up to 10 + 5.5 = 15.5 and item 11 to 7. The 100 roasted in March
    // lies outside the dates asked for and would show at once in the Espresso figure; the row with
    // quantity 0 leaves the sum unchanged.
    const QStringList statements = {
        QStringLiteral(
            "INSERT INTO roasting_log (time, roasted_id, roasted_quantity, transaction_type, machine)"
            " VALUES ('2024-02-01 08:00', 10, 10, 'ROAST', 1), ('2024-02-02 08:00', 10, 5.5, 'ROAST', 1),"
            " ('2024-02-03 08:00', 11, 7, 'ROAST', 1), ('2024-03-05 08:00', 11, 100, 'ROAST', 1),"
            " ('2024-02-04 08:00', 11, 0, 'ROAST', 1)"),
    };
    for (const QString& statement : statements) {
        QVERIFY2(m_database->exec(statement), qPrintable(m_database->errorString()));
    }
    RequestInfo request(Request_ProductionSummary);
    request.setArguments({QStringLiteral("2024-02-01"), QStringLiteral("2024-02-28")});
    RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    QCOMPARE(result.tables.size(), 1);
    QCOMPARE(result.tables.at(0).rowCount(), 2);
    // One row per item, sorted by name and not by id or quantity.
    QCOMPARE(result.value(0, 0, 0).toString(), QStringLiteral("Espresso"));
    QCOMPARE(result.value(0, 0, 1).toDouble(), 7.0);
    QCOMPARE(result.value(0, 1, 0).toString(), QStringLiteral("House Blend"));
    QCOMPARE(result.value(0, 1, 1).toDouble(), 15.5);

    // A missing end date gives neither an error nor a table, as with a profile request without
    // arguments.
    RequestInfo wrongCount(Request_ProductionSummary);
    wrongCount.setArguments({QStringLiteral("2024-02-01")});
    result = run(wrongCount);
    QCOMPARE(result.errorType, 0);
    QVERIFY(result.tables.isEmpty());
}

void StorageWorkerTest::sentAgainRunsAgain()
{
    QVERIFY(m_database->exec(QStringLiteral("CREATE TABLE runs (backend int)")));
    RequestInfo request(Request_CustomQueries);
    // The first sending runs twice: with one row the division is by zero, with two it succeeds.
    // The second sending adds a third row and gives 1 / (3 - 1), which is 0 in whole numbers and
    // no error, so it needs a single run.
    request.setArguments({
        QVariantList{QStringLiteral("INSERT INTO runs VALUES (0)")},
        QVariantList{QStringLiteral("SELECT 1 / (count(*) - 1) AS ok, count(*) AS n FROM runs")},
    });
    QCOMPARE(run(request).errorType, 0);
    QCOMPARE(request.retries(), 1);

    RequestResult result = run(request);
    QCOMPARE(result.errorType, 0);
    // Two tables and not four: a new run replaces the old result. The count of 3 in the second
    // column proves that the statements were executed again and no earlier answer was returned.
    QCOMPARE(result.tables.size(), 2);
    QCOMPARE(result.value(1, 0, 1).toInt(), 3);
    // Still the 1 from the first sending, as the count belongs to the request object and goes on
    // across sendings.
    QCOMPARE(request.retries(), 1);
}

void StorageWorkerTest::terminatedBackendIsRetried()
{
    QVERIFY(seedStock());
    // Makes sure the storage has an open session before the test ends it; otherwise there might be
    // nothing to terminate.
    ProbeRequest probe;
    run(probe);
    QVERIFY(probe.wasOpen);
    // Ends the client sessions on this database other than the one asking. m_database runs it and
    // so keeps its own.
    const QString others =
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                       " WHERE datname = current_database() AND pid <> pg_backend_pid()"
                       " AND backend_type = 'client backend'");

    // Exactly one value is expected, which also shows that the storage holds one session and no
    // more.
    QCOMPARE(m_database->column(others), (QVariantList{true}));
    RequestInfo save(Request_SaveBatch);
    save.setArguments(saveBatchArguments(QStringLiteral("2024-03-01 09:15:00"), 10, false));
    RequestResult result = run(save);
    QCOMPARE(result.errorType, 0);
    // The first run fails on the ended session and the retry works on a new one. The single rows
    // below show that the save was not stored twice.
    QCOMPARE(save.retries(), 1);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 1);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM roasting_log")).toInt(), 1);

    // Ended once more, now ahead of a request that only reads, to show that it recovers in the
    // same way.
    QCOMPARE(m_database->column(others), (QVariantList{true}));
    RequestInfo load(Request_LoadProfile);
    load.setArguments({m_database->value(QStringLiteral("SELECT id FROM files")).toInt()});
    result = run(load);
    QCOMPARE(result.errorType, 0);
    QCOMPARE(load.retries(), 1);
    QCOMPARE(result.value(0, 0, 1).toString(), QStringLiteral("profile.xml"));
}

// Reconnects the storage thread as a fresh role that holds only the grants
// given, for statements that fail on a missing privilege.
QString StorageWorkerTest::connectAsNewRole(const QStringList& grants)
{
    // The %1 in a grant stands for the name of the new role. An empty name means failure; the
    // storage then keeps its old connection, so callers must check the name before they go on.
    const QString role = m_database->createRole(grants);
    if (role.isEmpty()) {
        return role;
    }
    // The settings have to be written before the reset, as the new connection takes its user from
    // them. m_database keeps its own rights and can still read what the new role may not.
    m_database->writeSettings(role);
    m_storage->sendReset();
    return role;
}

void StorageWorkerTest::revokedPrivilegeRunsFourTimes()
{
    QVERIFY(m_database->exec(QStringLiteral("CREATE TABLE runs (backend int)")));
    QVERIFY(m_database->exec(QStringLiteral("CREATE TABLE secret (x int)")));
    // The role may add to runs, which is how the attempts are counted, but the grant on secret is
    // taken back again and so the select fails on every run.
    const QString role = connectAsNewRole({QStringLiteral("GRANT INSERT ON runs TO %1"),
                                           QStringLiteral("GRANT SELECT ON secret TO %1"),
                                           QStringLiteral("REVOKE SELECT ON secret FROM %1")});
    QVERIFY(!role.isEmpty());

    RequestInfo request(Request_CustomQueries);
    request.setArguments({
        QVariantList{QStringLiteral("INSERT INTO runs SELECT pg_backend_pid()")},
        QVariantList{QStringLiteral("SELECT x FROM secret")},
    });
    const RequestResult result = run(request);
    // The result is that of the last run alone, with the failing statement named in the details.
    QCOMPARE(result.errorType, 2);
    QCOMPARE(result.errorCode, QStringLiteral("42501"));
    QCOMPARE(result.errorDetails, QStringLiteral("Custom query failed: SELECT x FROM secret"));
    QVERIFY(result.errorMessage.contains(QStringLiteral("permission denied")));
    // The statement before the failing one keeps its table.
    QCOMPARE(result.tables.size(), 1);
    QCOMPARE(request.retries(), 3);
    // Four runs, each on a connection of its own: three reconnects.
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM runs")).toInt(), 4);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(DISTINCT backend) FROM runs")).toInt(),
             4);

    // The count is never reset: sent again, the request has no retry left.
    const RequestResult again = run(request);
    // One more run happens and fails, but with the count already at 3 nothing follows it: four
    // rows become five.
    QCOMPARE(again.errorCode, QStringLiteral("42501"));
    QCOMPARE(request.retries(), 3);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM runs")).toInt(), 5);
}

void StorageWorkerTest::newBatchDataWithoutItemsPrivilege()
{
    QVERIFY(seedStock());
    // The role may read what the coffee list needs but not the items, so one of the two queries
    // fails and the other works.
    const QString role =
        connectAsNewRole({QStringLiteral("GRANT SELECT ON coffees TO %1"),
                          QStringLiteral("GRANT SELECT ON lb_bag_conversion TO %1")});
    QVERIFY(!role.isEmpty());

    RequestInfo request(Request_NewBatchData);
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 2);
    QCOMPARE(result.errorCode, QStringLiteral("42501"));
    QCOMPARE(request.retries(), 3);
    // A failed item query does not keep the coffee query from running. The coffees, normally table
    // 1, are then table 0, so the position of a table can be relied on only when errorType is 0.
    QCOMPARE(result.tables.size(), 1);
    QCOMPARE(result.tables.at(0).rowCount(), 2);
    QCOMPARE(result.value(0, 1, 1).toString(), QStringLiteral("Kenya AA (1)"));
}

void StorageWorkerTest::failingForGoodWithoutPrivileges_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QVariant>>("arguments");
    QTest::newRow("save batch") << int(
        Request_SaveBatch) << saveBatchArguments(QStringLiteral("2024-03-01 09:15:00"), 10, true);
    QTest::newRow("load profile") << int(Request_LoadProfile) << QList<QVariant>{1};
    QTest::newRow("production summary")
        << int(Request_ProductionSummary)
        << QList<QVariant>{QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")};
}

void StorageWorkerTest::failingForGoodWithoutPrivileges()
{
    QFETCH(int, kind);
    QFETCH(QList<QVariant>, arguments);
    // With the stock in place the missing privileges are the only reason left for a failure.
    QVERIFY(seedStock());
    // No grants at all: the role can log in but may read or write none of the tables used here.
    QVERIFY(!connectAsNewRole({}).isEmpty());

    RequestInfo request(static_cast<RequestType>(kind));
    request.setArguments(arguments);
    const RequestResult result = run(request);
    QCOMPARE(result.errorType, 2);
    QCOMPARE(result.errorCode, QStringLiteral("42501"));
    QVERIFY(result.tables.isEmpty());
    QCOMPARE(request.retries(), 3);
    // Asked through m_database, because the storage's own role could not read the table.
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 0);

    // The last run leaves its connection usable: no transaction of a failed
    // save stays open on it.
    RequestInfo next(Request_ConnectionTest);
    QCOMPARE(run(next).errorType, 0);
}

void StorageWorkerTest::closeFinishesQueuedRequests()
{
    // sendRequest() is given a bare pointer, so this list keeps the requests alive until the
    // storage thread has finished with them and the results have been read.
    QList<std::shared_ptr<RequestInfo>> requests;
    // Appended on the storage thread as each request is finished; read only
    // once close() has waited for that thread to end.
    QList<int> finished;
    for (int i = 0; i < 3; ++i) {
        auto request = std::make_shared<RequestInfo>(Request_CustomQueries);
        // The short sleep keeps the first request busy while the others are sent, so that close()
        // finds some still waiting. Each query returns its own number to tell the results apart.
        request->setArguments({QVariant(QVariantList{
            QStringLiteral("SELECT pg_sleep(0.05), :i::int AS i"), QStringLiteral(":i"), i})});
        // The direct connection runs the lambda on the thread that emits. A queued call would wait
        // for the main thread's event loop, which does not run before the check, and the list
        // would stay empty.
        connect(
            request.get(), &RequestInfo::requestFinished, request.get(),
            [&finished, i] { finished.append(i); }, Qt::DirectConnection);
        requests.append(request);
        m_storage->sendRequest(request.get());
    }
    m_storage->close();
    // Served one at a time in the order sent, each finished once.
    QCOMPARE(finished, (QList<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(requests.at(i)->result().errorType, 0);
        // Column 0 belongs to pg_sleep and column 1 holds the number that was bound.
        QCOMPARE(requests.at(i)->result().value(0, 0, 1).toInt(), i);
    }
    // Closing twice must do no harm, and cleanup() destroys the closed storage afterwards.
    m_storage->close();
}

MARVOK_TEST_MAIN(StorageWorkerTest)
#include "tst_storageworker.moc"
