// A save against a server that stops answering ends within a bounded time
// and says it was not saved; a save whose answer was lost, saved again,
// stores the batch once whatever the first attempt did. All against a real
// PostgreSQL cluster of the test's own: a stopped backend holds up every
// CREATE DATABASE of its cluster, which the other tests must not wait for.

#include "storage/BatchSave.h"
#include "storage/RequestInfo.h"
#include "storage/StorageInterface.h"
#include "support/PostgresProxy.h"
#include "support/RequestWaiter.h"
#include "support/SaveBatchArguments.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <memory>

namespace {

const QString BatchTime = QStringLiteral("2024-03-01 09:15:00.250");

// Shorter than the application's, so that waiting it out takes a moment.
constexpr std::chrono::milliseconds SaveDeadline{3000};

// A backend stopped by a signal, sent on again however the test ends: the
// database cannot be dropped while one of its backends is stopped.
class StoppedBackend
{
public:
    ~StoppedBackend() { resume(); }
    void stop(int pid)
    {
        if (::kill(pid, SIGSTOP) == 0) {
            m_pid = pid;
        }
    }
    void resume()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGCONT);
        }
        m_pid = 0;
    }
    bool stopped() const { return m_pid > 0; }

private:
    int m_pid = 0;
};

} // namespace

class SaveBatchOutcomeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lostCommit_data();
    void lostCommit();
    void stoppedBackendMidSave();
    void lockWaitEndsAtTheStatementTimeout();

private:
    bool save(RequestResult* result);
    int storageBackend();
    bool backendGone(int pid);
    QString counts();

    TestCluster m_cluster;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<StorageInterface> m_storage;
};

void SaveBatchOutcomeTest::initTestCase()
{
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
}

void SaveBatchOutcomeTest::init()
{
    m_database = std::make_unique<TestDatabase>(m_cluster.socketDirectory(), m_cluster.superUser());
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    m_storage = std::make_unique<StorageInterface>();
    RequestInfo ready;
    QVERIFY(sendAndWait(*m_storage, ready));
}

void SaveBatchOutcomeTest::cleanup()
{
    m_storage.reset();
    m_database.reset();
}

// False when the save did not finish within a time far beyond its bounds.
bool SaveBatchOutcomeTest::save(RequestResult* result)
{
    RequestInfo request(Request_SaveBatch);
    request.setArguments(saveBatchArguments(BatchTime, 10, false));
    if (!sendAndWait(*m_storage, request, 90000)) {
        return false;
    }
    *result = request.result();
    return true;
}

// The one backend of the test's database besides the test's own.
int SaveBatchOutcomeTest::storageBackend()
{
    return m_database
        ->value(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database()"
                               " AND pid <> pg_backend_pid() AND backend_type = 'client backend'"))
        .toInt();
}

bool SaveBatchOutcomeTest::backendGone(int pid)
{
    return m_database
               ->value(
                   QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid))
               .toInt()
        == 0;
}

// What the database holds of saved batches: files, roasting-log rows and the
// green coffees' use rows their trigger wrote.
QString SaveBatchOutcomeTest::counts()
{
    return m_database
        ->value(QStringLiteral("SELECT concat_ws(' ', (SELECT count(*) FROM files),"
                               " (SELECT count(*) FROM roasting_log), (SELECT count(*) FROM use))"))
        .toString();
}

void SaveBatchOutcomeTest::lostCommit_data()
{
    QTest::addColumn<int>("loss");
    QTest::addColumn<QString>("afterFirst");
    QTest::newRow("commit lost on its way") << int(PostgresProxy::Loss::Commit) << "0 0 0";
    QTest::newRow("answer to the commit lost") << int(PostgresProxy::Loss::CommitAnswer) << "1 1 2";
}

void SaveBatchOutcomeTest::lostCommit()
{
    QFETCH(int, loss);
    QFETCH(QString, afterFirst);

    PostgresProxy proxy(m_database->hostName());
    QVERIFY(proxy.listen());
    QSettings().setValue(QStringLiteral("database/hostName"), proxy.directory());
    m_storage->sendReset();
    RequestInfo ready;
    QVERIFY(sendAndWait(*m_storage, ready));

    proxy.loseNext(PostgresProxy::Loss(loss));
    RequestResult first;
    QVERIFY(save(&first));
    QVERIFY(proxy.lost());
    QVERIFY(first.errorType != 0);
    // What the server made of it, once it has seen the connection end.
    QTRY_COMPARE(counts(), afterFirst);

    // The operator saves again, with everything as it was: one batch either
    // way, reported saved.
    RequestResult second;
    QVERIFY(save(&second));
    QCOMPARE(second.errorType, 0);
    QCOMPARE(second.errorMessage, QString());
    QCOMPARE(counts(), QStringLiteral("1 1 2"));
    QCOMPARE(m_database->value(QStringLiteral("SELECT time FROM roasting_log")).toDateTime(),
             QDateTime::fromString(BatchTime, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));

    // A save of other values at that time on that roaster is another batch,
    // which the log's key refuses.
    RequestInfo other(Request_SaveBatch);
    other.setArguments(saveBatchArguments(BatchTime, 11, false));
    QVERIFY(sendAndWait(*m_storage, other));
    QCOMPARE(other.result().errorCode, QStringLiteral("23505"));
    QCOMPARE(counts(), QStringLiteral("1 1 2"));
}

void SaveBatchOutcomeTest::stoppedBackendMidSave()
{
    // One storage thread at a time: both would name their connection alike.
    m_storage.reset();
    m_storage = std::make_unique<StorageInterface>(SaveDeadline);
    RequestInfo ready;
    QVERIFY(sendAndWait(*m_storage, ready));
    const int backend = storageBackend();
    QVERIFY(backend > 0);
    // The save waits for the roasting-log row's lock with its file inserted;
    // there its backend is stopped and the lock let go.
    QVERIFY(m_database->exec(QStringLiteral("BEGIN")));
    QVERIFY(m_database->exec(QStringLiteral("LOCK TABLE roasting_log IN SHARE MODE")));
    StoppedBackend stopped;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        const QString waitingFor =
            m_database
                ->value(
                    QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = %1")
                        .arg(backend))
                .toString();
        if (waitingFor == QLatin1String("Lock")) {
            watch.stop();
            stopped.stop(backend);
            m_database->exec(QStringLiteral("COMMIT"));
        }
    });
    watch.start(20);

    QElapsedTimer elapsed;
    elapsed.start();
    RequestResult first;
    QVERIFY(save(&first));
    const qint64 waited = elapsed.elapsed();
    QVERIFY(stopped.stopped());
    QCOMPARE(first.errorType, 1);
    QCOMPARE(first.errorMessage,
             QStringLiteral("The database server did not answer within 3 seconds"));
    const qint64 deadline = SaveDeadline.count();
    QVERIFY2(waited >= deadline - 1000 && waited < deadline + 30000,
             qPrintable(QStringLiteral("%1 ms").arg(waited)));

    // Sent on, the backend finds its client gone and takes the unfinished
    // save with it.
    stopped.resume();
    QTRY_VERIFY_WITH_TIMEOUT(backendGone(backend), 20000);
    QCOMPARE(counts(), QStringLiteral("0 0 0"));

    RequestResult second;
    QVERIFY(save(&second));
    QCOMPARE(second.errorType, 0);
    QCOMPARE(counts(), QStringLiteral("1 1 2"));
}

void SaveBatchOutcomeTest::lockWaitEndsAtTheStatementTimeout()
{
    QVERIFY(m_database->exec(QStringLiteral("BEGIN")));
    QVERIFY(m_database->exec(QStringLiteral("LOCK TABLE roasting_log IN SHARE MODE")));
    QElapsedTimer elapsed;
    elapsed.start();
    RequestResult first;
    QVERIFY(save(&first));
    const qint64 waited = elapsed.elapsed();
    QVERIFY(m_database->exec(QStringLiteral("COMMIT")));
    // Canceled by the server: the connection stays and serves the next save.
    QCOMPARE(first.errorCode, QStringLiteral("57014"));
    const qint64 timeout =
        std::chrono::duration_cast<std::chrono::milliseconds>(BatchSave::StatementTimeout).count();
    QVERIFY2(waited >= timeout - 1000 && waited < timeout + 15000,
             qPrintable(QStringLiteral("%1 ms").arg(waited)));
    QCOMPARE(counts(), QStringLiteral("0 0 0"));

    RequestResult second;
    QVERIFY(save(&second));
    QCOMPARE(second.errorType, 0);
    QCOMPARE(counts(), QStringLiteral("1 1 2"));
}

MARVOK_TEST_MAIN(SaveBatchOutcomeTest)
#include "tst_savebatchoutcome.moc"
