#include "storage/PasswordStore.h"
#include "storage/RequestInfo.h"
#include "storage/StorageInterface.h"
#include "support/RequestWaiter.h"
#include "support/SilentServer.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

// Returns the fourteen positional values that Request_SaveBatch needs; a wrong count would be
// reported as an argument error instead of the connection failure. No stock is seeded here, yet
// recoversWhenServerReturns() expects this save to succeed.
QList<QVariant> saveArguments()
{
    return {QStringLiteral("profile.xml"),
            QByteArray("<roastlog/>"),
            QStringLiteral("2024-03-01 09:15:00"),
            QStringLiteral("{1}"),
            QStringLiteral("{10}"),
            10.0,
            10,
            8.5,
            QString(),
            1,
            QStringLiteral("00:12:00"),
            false,
            QStringLiteral("Anna"),
            false};
}

// A window's own request: it reads on the connection it is given and
// keeps what it found.
class SelectOneRequest : public RequestInfo
{
public:
    SelectOneRequest()
        : RequestInfo(Request_Delegated)
    {
    }

    void usePsqlConnection(QSqlDatabase& database) override
    {
        // The query must name the connection it was given, because a Qt SQL connection may be used
        // only on the thread that owns it.
        QSqlQuery query(database);
        found =
            query.exec(QStringLiteral("SELECT 1")) && query.next() && query.value(0).toInt() == 1;
    }

    // Stays false both when the query fails and when usePsqlConnection() is not called at all.
    bool found = false;
};

// Has the server end its connection on its first run, after a row that
// shows the run in the database; keeps how often it ran and whether a run
// got its answer. Whether it counts as a read is the test's to say.
class EndsItsConnectionRequest : public RequestInfo
{
public:
    explicit EndsItsConnectionRequest(bool onlyReads)
        : RequestInfo(Request_Delegated)
        , m_onlyReads(onlyReads)
    {
    }

    bool onlyReads() const override { return m_onlyReads; }

    void usePsqlConnection(QSqlDatabase& database) override
    {
        ++runs;
        QSqlQuery query(database);
        query.prepare(QStringLiteral("INSERT INTO written (run) VALUES (:run)"));
        query.bindValue(QStringLiteral(":run"), runs);
        if (!query.exec()) {
            return;
        }
        if (runs == 1) {
            query.exec(QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"));
            return;
        }
        answered = query.exec(QStringLiteral("SELECT 1")) && query.next();
    }

    int runs = 0;
    bool answered = false;

private:
    bool m_onlyReads;
};

} // namespace

// Faults of the server and of the connection itself, on a cluster of the
// test's own that it may stop.
class StorageConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverStopped_data();
    void serverStopped();
    void connectionTestIsNotRetried();
    void recoversWhenServerReturns();
    void closeFinishesQueuedRequestsWhileServerIsDown();
    void delegatedRequestsFindTheServerOnceItIsBack_data();
    void delegatedRequestsFindTheServerOnceItIsBack();
    void connectionLostDuringARequest_data();
    void connectionLostDuringARequest();
    void passwordFromCredentialStore();
    void unansweredConnectGivesUp();

private:
    RequestResult run(RequestInfo& request);

    // Declared first and so destroyed last: members go in reverse order, first the storage, then
    // the database, then the server under both.
    TestCluster m_cluster;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<StorageInterface> m_storage;
};

void StorageConnectionTest::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions.
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
}

void StorageConnectionTest::init()
{
    // Usually the cluster is already running at this point, so start() has to accept repeated
    // calls.
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
    m_database = std::make_unique<TestDatabase>(m_cluster.socketDirectory(), m_cluster.superUser());
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    m_storage = std::make_unique<StorageInterface>();
    // One round trip while the server is up. Without it a test could stop the server before the
    // storage had ever connected, and would then test a first connect instead of a lost
    // connection.
    RequestInfo ready;
    QVERIFY(sendAndWait(*m_storage, ready));
}

void StorageConnectionTest::cleanup()
{
    // The storage goes first so that its session is closed before the database is removed.
    m_storage.reset();
    // Some tests end with the server stopped, and TestDatabase should find it running when it is
    // destroyed. If the start fails, the macro returns and the lines below are skipped.
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
    m_database.reset();
    // Removes the whole group, including a password that passwordFromCredentialStore() may have
    // left, so that no test inherits another's login.
    QSettings().remove(QStringLiteral("database"));
}

// A request that does not finish ends the program, because returning would destroy the caller's
// request object while the storage thread may still hold its address.
RequestResult StorageConnectionTest::run(RequestInfo& request)
{
    if (!sendAndWait(*m_storage, request)) {
        qFatal("A storage request did not finish");
    }
    return request.result();
}

void StorageConnectionTest::serverStopped_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QVariant>>("arguments");
    // The outer list has one entry per query and each entry is itself a list starting with the
    // SQL. The explicit QVariant keeps the braces from taking the inner list as the whole argument
    // list.
    QTest::newRow("custom queries")
        << int(Request_CustomQueries)
        << QList<QVariant>{QVariant(QVariantList{QStringLiteral("SELECT 1")})};
    QTest::newRow("new batch data") << int(Request_NewBatchData) << QList<QVariant>{};
    QTest::newRow("save batch") << int(Request_SaveBatch) << saveArguments();
    QTest::newRow("load profile") << int(Request_LoadProfile) << QList<QVariant>{1};
    QTest::newRow("production summary")
        << int(Request_ProductionSummary)
        << QList<QVariant>{QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")};
}

void StorageConnectionTest::serverStopped()
{
    QFETCH(int, kind);
    QFETCH(QList<QVariant>, arguments);
    QVERIFY2(m_cluster.stop(), qPrintable(m_cluster.errorString()));

    RequestInfo request(static_cast<RequestType>(kind));
    request.setArguments(arguments);
    const RequestResult result = run(request);
    // The later attempts meet a closed connection, whose statements fail
    // without an error of their own; the failure must still be reported.
    QCOMPARE(result.errorType, 1);
    QVERIFY(!result.errorMessage.isEmpty());
    // One first run and three repeats, the point at which a request that keeps failing is given
    // up.
    QCOMPARE(request.retries(), 3);
    QVERIFY(result.tables.isEmpty());
}

void StorageConnectionTest::connectionTestIsNotRetried()
{
    QVERIFY2(m_cluster.stop(), qPrintable(m_cluster.errorString()));
    RequestInfo request(Request_ConnectionTest);
    const RequestResult result = run(request);
    // The driver tells the lost connection as a failed statement.
    QCOMPARE(result.errorType, 2);
    QVERIFY(!result.errorMessage.isEmpty());
    QCOMPARE(result.errorDetails, QStringLiteral("Connection test failed."));
    // The same outage costs the kinds in serverStopped() three retries; a connection test reports
    // the first failure as it is.
    QCOMPARE(request.retries(), 0);
}

void StorageConnectionTest::recoversWhenServerReturns()
{
    QVERIFY2(m_cluster.stop(), qPrintable(m_cluster.errorString()));
    RequestInfo failed(Request_SaveBatch);
    failed.setArguments(saveArguments());
    QCOMPARE(run(failed).errorType, 1);

    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
    // A new object is needed because retries() is not set back when a request is sent again: the
    // failed one has used up its retries.
    RequestInfo save(Request_SaveBatch);
    save.setArguments(saveArguments());
    const RequestResult result = run(save);
    QCOMPARE(result.errorType, 0);
    // The first run meets the connection broken by the outage and the retry opens a new one. The
    // single rows below show that none of the failed runs stored anything.
    QCOMPARE(save.retries(), 1);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM roasting_log")).toInt(), 1);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM files")).toInt(), 1);

    // A reset after the outage needs no retry at all.
    m_storage->sendReset();
    RequestInfo test(Request_ConnectionTest);
    QCOMPARE(run(test).errorType, 0);
}

void StorageConnectionTest::closeFinishesQueuedRequestsWhileServerIsDown()
{
    RequestInfo before(Request_CustomQueries);
    before.setArguments({QVariant(QVariantList{QStringLiteral("SELECT 42 AS answer")})});
    // The answer proves that the connection was working before the server is stopped.
    QCOMPARE(run(before).value(0, 0, 0).toInt(), 42);

    QVERIFY2(m_cluster.stop(), qPrintable(m_cluster.errorString()));
    RequestInfo first(Request_LoadProfile);
    first.setArguments({1});
    RequestInfo second(Request_NewBatchData);
    // Emitted on the storage thread; counted only after close() has waited
    // for it to end. A retry that takes a request over must not let the run
    // it replaced finish the request as well.
    int finishes = 0;
    // The request belongs to the main thread, so an automatic connection would queue the calls for
    // an event loop that does not run before the checks, and the count would stay 0.
    for (RequestInfo* request : {&first, &second}) {
        connect(
            request, &RequestInfo::requestFinished, request, [&finishes] { ++finishes; },
            Qt::DirectConnection);
    }
    m_storage->sendRequest(&first);
    m_storage->sendRequest(&second);
    // Blocks until both requests have been through all their runs. They are objects on this stack,
    // so the storage must be done with them before the function returns.
    m_storage->close();
    QCOMPARE(finishes, 2);
    QCOMPARE(first.result().errorType, 1);
    QCOMPARE(first.retries(), 3);
    QCOMPARE(second.result().errorType, 1);
    QCOMPARE(second.retries(), 3);
    // A second close must be harmless; cleanup() then destroys the storage as well.
    m_storage->close();
}

void StorageConnectionTest::delegatedRequestsFindTheServerOnceItIsBack_data()
{
    QTest::addColumn<bool>("askedWhileDown");
    QTest::newRow("restarted between two requests") << false;
    QTest::newRow("asked while down, then back") << true;
}

// Reports and office windows send only delegated requests, which are never
// run again; a window that loads again must still reach a server that was
// restarted under the connection or was down for a while.
void StorageConnectionTest::delegatedRequestsFindTheServerOnceItIsBack()
{
    QFETCH(bool, askedWhileDown);
    SelectOneRequest before;
    run(before);
    QVERIFY(before.found);

    QVERIFY2(m_cluster.stop(), qPrintable(m_cluster.errorString()));
    if (askedWhileDown) {
        SelectOneRequest down;
        run(down);
        QVERIFY(!down.found);
        SelectOneRequest stillDown;
        run(stillDown);
        QVERIFY(!stillDown.found);
    }
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));

    // The connection the server ended is replaced before the request gets
    // it, not after the request has failed on it.
    SelectOneRequest first;
    run(first);
    QVERIFY(first.found);
    QCOMPARE(first.retries(), 0);
    QCOMPARE(first.connectionFailure(), QString());
}

void StorageConnectionTest::connectionLostDuringARequest_data()
{
    QTest::addColumn<bool>("onlyReads");
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("retries");
    QTest::addColumn<bool>("reported");
    QTest::newRow("a read runs once more") << true << 2 << 1 << false;
    QTest::newRow("a write runs once") << false << 1 << 0 << true;
}

// A request whose connection the server ends while it runs: a read is
// answered all the same, a write that may have reached the database is
// never written twice and says why it failed.
void StorageConnectionTest::connectionLostDuringARequest()
{
    QFETCH(bool, onlyReads);
    QFETCH(int, runs);
    QFETCH(int, retries);
    QFETCH(bool, reported);
    QVERIFY(m_database->exec(QStringLiteral("CREATE TABLE written (run integer)")));

    EndsItsConnectionRequest request(onlyReads);
    run(request);
    QCOMPARE(request.runs, runs);
    QCOMPARE(request.retries(), retries);
    QCOMPARE(m_database->value(QStringLiteral("SELECT count(*) FROM written")).toInt(), runs);
    QCOMPARE(request.answered, onlyReads);
    const QString failure = request.connectionFailure();
    const QString unreachable = QStringLiteral("The database server could not be reached. ");
    if (reported) {
        // With why, after the sentence.
        QVERIFY2(failure.startsWith(unreachable) && failure.size() > unreachable.size() + 5,
                 qPrintable(failure));
    } else {
        QCOMPARE(failure, QString());
    }

    // Either way the next request has a connection.
    SelectOneRequest after;
    run(after);
    QVERIFY(after.found);
    QCOMPARE(after.retries(), 0);
}

void StorageConnectionTest::passwordFromCredentialStore()
{
    const QString role = m_database->createRole();
    QVERIFY2(!role.isEmpty(), qPrintable(m_database->errorString()));
    QVERIFY(m_database->exec(QStringLiteral("ALTER ROLE %1 PASSWORD 'roast-secret'").arg(role)));

    // The original rules are read before the file is truncated, so that the guard below can put
    // them back for the tests that follow.
    QFile hba(QDir(m_cluster.dataDirectory()).filePath(QStringLiteral("pg_hba.conf")));
    QVERIFY(hba.open(QIODevice::ReadOnly));
    const QByteArray trusting = hba.readAll();
    hba.close();
    QVERIFY(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // PostgreSQL applies the first line that matches. The superuser therefore keeps its access and
    // m_database goes on working, while other roles must give a password; in the opposite order
    // the superuser would need one too.
    hba.write(QStringLiteral("local all %1 trust\nlocal all all scram-sha-256\n")
                  .arg(m_cluster.superUser())
                  .toUtf8());
    hba.close();
    QVERIFY(m_database->exec(QStringLiteral("SELECT pg_reload_conf()")));
    // Runs on every way out, including the return inside a failed QVERIFY. It holds references, so
    // the file, the saved rules and the role have to be declared before it.
    const auto restoreTrust = qScopeGuard([&] {
        if (hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            hba.write(trusting);
            hba.close();
        }
        m_database->exec(QStringLiteral("SELECT pg_reload_conf()"));
        PasswordStore::deletePassword(m_database->hostName(), m_database->databaseName(), role);
    });
    m_database->writeSettings(role);

    const auto connects = [this] {
        // A password is checked only at login, so without the reset an open session would keep
        // answering whatever the stored password is.
        m_storage->sendReset();
        RequestInfo test(Request_ConnectionTest);
        return run(test).errorType == 0;
    };
    // Neither the store nor the settings hold a password yet, so the login must fail.
    QVERIFY(!connects());

    QVERIFY(PasswordStore::writePassword(m_database->hostName(), m_database->databaseName(), role,
                                         QStringLiteral("roast-secret")));
    QVERIFY(connects());

    // The settings key is used only when the store holds nothing.
    QSettings().setValue(QStringLiteral("database/password"), QStringLiteral("wrong"));
    QVERIFY(connects());
    QVERIFY(
        PasswordStore::deletePassword(m_database->hostName(), m_database->databaseName(), role));
    // With the store empty the wrong password in the settings is the one tried.
    QVERIFY(!connects());
    QSettings().setValue(QStringLiteral("database/password"), QStringLiteral("roast-secret"));
    QVERIFY(connects());
}

void StorageConnectionTest::unansweredConnectGivesUp()
{
    // The storage made by init() is connected to the real server and is not needed here.
    m_storage.reset();
    QTemporaryDir directory;
    // The PostgreSQL client takes a host name that is an absolute path as a directory and connects
    // to the socket file in it named after the port, so this file name has to match exactly.
    SilentServer silent(QDir(directory.path()).filePath(QStringLiteral(".s.PGSQL.5432")));
    QVERIFY(silent.isListening());
    QSettings settings;
    settings.setValue(QStringLiteral("database/hostName"), directory.path());
    settings.setValue(QStringLiteral("database/databaseName"), QStringLiteral("unanswered"));
    settings.setValue(QStringLiteral("database/userName"), m_cluster.superUser());
    settings.sync();

    // Created only after the settings are complete, since its connection is made from them.
    StorageInterface storage;
    RequestInfo test(Request_ConnectionTest);
    // Waits with a limit of its own, as the request cannot finish before the attempt to connect
    // has been given up.
    QVERIFY(sendAndWait(storage, test, 60000));
    QCOMPARE(test.result().errorType, 1);
    storage.close();
}

MARVOK_TEST_MAIN(StorageConnectionTest)
#include "tst_storageconnection.moc"
