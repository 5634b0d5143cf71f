/*
 * Checks how results hold their tables and how a request hands over its outcome. finishRequest()
 * stores a result in the request and emits it with requestFinished, so the tests compare both
 * copies with what was passed in. Data-driven tests probe the cell lookup at and beyond its
 * limits. The last two tests finish a request from a second thread, where the reply reaches this
 * thread through its event loop and the request must not be deleted while the signal is still
 * being emitted.
 */
#include "storage/RequestInfo.h"
#include "storage/RequestRelease.h"
#include "support/TestMain.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>

#include <atomic>

namespace {

// Two columns, two rows.
ResultTable sampleTable()
{
    ResultTable table;
    table.columns = QStringList{QStringLiteral("id"), QStringLiteral("name")};
    table.rows = {{1, QStringLiteral("Kenya AA")}, {2, QStringLiteral("Brazil")}};
    return table;
}

// Gives the error fields and the tables contents that differ from a default result, so a field
// lost on the way shows up. The second table is empty on purpose: index 1 exists but has no cells.
RequestResult failedResult()
{
    RequestResult result;
    result.errorType = 2;
    result.errorCode = QStringLiteral("42P01");
    result.errorMessage = QStringLiteral("relation does not exist");
    result.errorDetails = QStringLiteral("Custom query failed: SELECT 1 FROM nowhere");
    result.tables = {sampleTable(), ResultTable()};
    return result;
}

// A failed QCOMPARE returns from this helper alone. The test is marked as failed, but the caller
// goes on with its next line.
void compareResults(const RequestResult& actual, const RequestResult& expected)
{
    QCOMPARE(actual.errorType, expected.errorType);
    QCOMPARE(actual.errorCode, expected.errorCode);
    QCOMPARE(actual.errorMessage, expected.errorMessage);
    QCOMPARE(actual.errorDetails, expected.errorDetails);
    // Compared before the loop, because at(i) must not be called with an index past the end of
    // actual.tables.
    QCOMPARE(actual.tables.size(), expected.tables.size());
    for (int i = 0; i < expected.tables.size(); ++i) {
        QCOMPARE(actual.tables.at(i).columns, expected.tables.at(i).columns);
        QCOMPARE(actual.tables.at(i).rows, expected.tables.at(i).rows);
    }
}

} // namespace

// The request and result types on their own, without a database.
class RequestInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void tableValue_data();
    void tableValue();
    void resultValue_data();
    void resultValue();
    void freshRequest();
    void finishStoresAndAnnounces();
    void resultCrossesThreads();
    void releasedOnlyAfterTheEmission();
};

void RequestInfoTest::tableValue_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("first cell") << 0 << 0 << QVariant(1);
    QTest::newRow("last cell") << 1 << 1 << QVariant(QStringLiteral("Brazil"));
    QTest::newRow("negative row") << -1 << 0 << QVariant();
    QTest::newRow("negative column") << 0 << -1 << QVariant();
    // With two rows the valid indexes are 0 and 1, so 2 is the first one outside and gives an
    // invalid QVariant.
    QTest::newRow("row equal to row count") << 2 << 0 << QVariant();
    QTest::newRow("column equal to column count") << 0 << 2 << QVariant();
}

void RequestInfoTest::tableValue()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, expected);
    const ResultTable table = sampleTable();
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.value(row, column), expected);
}

void RequestInfoTest::resultValue_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("in the first table") << 0 << 1 << 0 << QVariant(2);
    // Table 1 is there but has no rows, so even row 0, column 0 is out of range.
    QTest::newRow("empty second table") << 1 << 0 << 0 << QVariant();
    QTest::newRow("table equal to table count") << 2 << 0 << 0 << QVariant();
    QTest::newRow("negative table") << -1 << 0 << 0 << QVariant();
    QTest::newRow("negative row") << 0 << -1 << 0 << QVariant();
    QTest::newRow("negative column") << 0 << 0 << -1 << QVariant();
    QTest::newRow("row past the end") << 0 << 2 << 0 << QVariant();
}

void RequestInfoTest::resultValue()
{
    QFETCH(int, table);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, expected);
    // The result also carries an error, which must not keep its cells from being read.
    QCOMPARE(failedResult().value(table, row, column), expected);
}

void RequestInfoTest::freshRequest()
{
    RequestInfo request;
    QCOMPARE(request.requestType(), Request_None);
    QCOMPARE(request.retries(), 0);
    QVERIFY(request.arguments().isEmpty());
    QVERIFY(request.parent() == nullptr);
    compareResults(request.result(), RequestResult());

    request.setRequestType(Request_LoadProfile);
    request.setArguments({7});
    request.incrementRetries();
    QCOMPARE(request.requestType(), Request_LoadProfile);
    QCOMPARE(request.arguments(), QList<QVariant>{7});
    QCOMPARE(request.retries(), 1);
    // Still nothing until the request is finished.
    compareResults(request.result(), RequestResult());
}

void RequestInfoTest::finishStoresAndAnnounces()
{
    RequestInfo request(Request_CustomQueries);
    // The spy records emissions from here on, so it has to exist before finishRequest().
    QSignalSpy finished(&request, &RequestInfo::requestFinished);
    request.finishRequest(failedResult());
    QCOMPARE(finished.size(), 1);
    compareResults(request.result(), failedResult());
    compareResults(finished.at(0).at(0).value<RequestResult>(), failedResult());

    // A later sending holds the result of the later run alone.
    request.finishRequest(RequestResult());
    QCOMPARE(finished.size(), 2);
    compareResults(request.result(), RequestResult());
}

void RequestInfoTest::resultCrossesThreads()
{
    RequestInfo request(Request_CustomQueries);
    RequestResult received;
    QThread* receivedIn = nullptr;
    QObject receiver;
    // With receiver as context, the connection type is settled at the emission: emitted in another
    // thread, the call is queued to the thread receiver lives in.
    connect(&request, &RequestInfo::requestFinished, &receiver, [&](const RequestResult& result) {
        received = result;
        receivedIn = QThread::currentThread();
    });
    // As the storage thread does: finish the request from another thread;
    // the receiver in this thread hears of it queued.
    std::unique_ptr<QThread> storage(
        QThread::create([&request] { request.finishRequest(failedResult()); }));
    storage->start();
    QVERIFY(storage->wait(10000));
    // wait() blocks without handling events, so the reply is still queued here; the QTRY_VERIFY
    // that follows lets it in.
    QVERIFY(receivedIn == nullptr);
    QTRY_VERIFY(receivedIn != nullptr);
    QCOMPARE(receivedIn, QThread::currentThread());
    compareResults(received, failedResult());
}

MARVOK_TEST_MAIN(RequestInfoTest)
void RequestInfoTest::releasedOnlyAfterTheEmission()
{
    QThread storage;
    storage.start();
    QObject inStorage;
    inStorage.moveToThread(&storage);

    auto* request = new RequestInfo(Request_CustomQueries);
    releaseAfterReply(request);
    QPointer<RequestInfo> watched(request);
    bool aliveAtReply = false;
    QObject receiver;
    connect(request, &RequestInfo::requestFinished, &receiver,
            [&] { aliveAtReply = !watched.isNull(); });
    // The emission goes on in the storage thread well after the reply could
    // have been handled here; the request must outlive it.
    std::atomic<bool> emitting{false};
    std::atomic<bool> freedWhileEmitting{false};
    // Direct, so the check runs at the moment of deletion, in whichever thread deletes the
    // request.
    connect(
        request, &QObject::destroyed, request,
        [&] { freedWhileEmitting = freedWhileEmitting || emitting.load(); }, Qt::DirectConnection);
    // The request lives in this thread, so an automatic connection would queue this slot here.
    // Direct, it runs in the storage thread and holds the emission open for 300 ms, time enough
    // for this thread to handle the reply and for an early deletion to be noticed.
    connect(
        request, &RequestInfo::requestFinished, request,
        [&] {
            emitting = true;
            QThread::msleep(300);
            emitting = false;
        },
        Qt::DirectConnection);
    // inStorage lives in the storage thread, so the call is queued there and this line returns at
    // once.
    QMetaObject::invokeMethod(&inStorage, [request] { request->finishRequest(RequestResult()); });

    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 10000);
    QVERIFY(aliveAtReply);
    QVERIFY(!freedWhileEmitting);
    // The thread's event loop has to end before storage goes out of scope, since Qt aborts when a
    // running QThread is destroyed.
    storage.quit();
    QVERIFY(storage.wait(10000));
}

#include "tst_requestinfo.moc"
