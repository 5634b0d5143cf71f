// sendWithReply: the reply reaches its receiver in the receiver's thread with
// the request's own outcome, and the request is released afterwards in any
// case, also when nobody is left to hear the reply.
#include "storage/RequestReply.h"
#include "support/RequestWaiter.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Reads the server's backend id on the storage thread, keeping it as a
// delegated request keeps its outcome.
class BackendRequest : public RequestInfo
{
    Q_OBJECT

public:
    BackendRequest()
        : RequestInfo(Request_Delegated)
    {
    }

    void usePsqlConnection(QSqlDatabase& database) override
    {
        ranIn = QThread::currentThread();
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("SELECT pg_backend_pid()")) && query.next()) {
            backend = query.value(0).toInt();
        }
    }

    std::atomic<QThread*> ranIn{nullptr};
    int backend = 0;
};

} // namespace

class RequestReplyTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replyArrivesInTheReceiversThreadThenTheRequestGoes();
    void replyComesBeforeTheReleaseWhateverRunsFirst();
    void requestGoesAlsoWhenTheReceiverIsGone();
    void withoutStorageNothingIsSent();

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<StorageInterface> m_storage;
};

void RequestReplyTest::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    m_storage = std::make_unique<StorageInterface>();
    RequestInfo ready;
    QVERIFY(sendAndWait(*m_storage, ready));
}

void RequestReplyTest::cleanup()
{
    m_storage.reset();
    m_database.reset();
}

void RequestReplyTest::replyArrivesInTheReceiversThreadThenTheRequestGoes()
{
    auto* request = new BackendRequest;
    QPointer<BackendRequest> watched(request);
    QObject receiver;
    int replies = 0;
    int backendSeen = 0;
    QThread* handledIn = nullptr;
    QThread* ranIn = nullptr;
    QVERIFY(sendWithReply(m_storage.get(), request, &receiver, [&](BackendRequest& finished) {
        ++replies;
        handledIn = QThread::currentThread();
        ranIn = finished.ranIn;
        backendSeen = finished.backend;
        // Still the request that was sent, alive while its reply is handled.
        QCOMPARE(&finished, watched.data());
    }));
    QTRY_COMPARE_WITH_TIMEOUT(replies, 1, 30000);
    QCOMPARE(handledIn, QThread::currentThread());
    QVERIFY(ranIn != nullptr);
    QVERIFY(ranIn != QThread::currentThread());
    QVERIFY(backendSeen > 0);
    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 10000);
    QCOMPARE(replies, 1);
}

void RequestReplyTest::replyComesBeforeTheReleaseWhateverRunsFirst()
{
    auto* request = new BackendRequest;
    QPointer<BackendRequest> watched(request);
    QObject receiver;
    bool aliveAtReply = false;
    int backendSeen = 0;
    QVERIFY(sendWithReply(m_storage.get(), request, &receiver, [&](BackendRequest& finished) {
        aliveAtReply = !watched.isNull();
        backendSeen = finished.backend;
    }));
    // The storage thread serves the request and leaves the emission while
    // this thread handles no event; then only the deferred deletes are sent,
    // as every QTest wait does between its rounds of events. The request
    // must still be there for the reply that waits behind them.
    const QDeadlineTimer deadline(30000);
    while (request->ranIn.load() == nullptr && !deadline.hasExpired()) {
        QThread::msleep(5);
    }
    QVERIFY(request->ranIn.load() != nullptr);
    QThread::msleep(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watched.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 10000);
    QVERIFY(aliveAtReply);
    QVERIFY(backendSeen > 0);
}

void RequestReplyTest::requestGoesAlsoWhenTheReceiverIsGone()
{
    auto* request = new BackendRequest;
    QPointer<BackendRequest> watched(request);
    auto receiver = std::make_unique<QObject>();
    bool called = false;
    QVERIFY(sendWithReply(m_storage.get(), request, receiver.get(),
                          [&called](BackendRequest&) { called = true; }));
    // A window closed while its request is on the way.
    receiver.reset();
    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 30000);
    QVERIFY(!called);
}

void RequestReplyTest::withoutStorageNothingIsSent()
{
    auto* request = new BackendRequest;
    QPointer<BackendRequest> watched(request);
    QObject receiver;
    bool called = false;
    QVERIFY(!sendWithReply(static_cast<StorageInterface*>(nullptr), request, &receiver,
                           [&called](BackendRequest&) { called = true; }));
    QVERIFY(watched.isNull());
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

MARVOK_TEST_MAIN(RequestReplyTest)
#include "tst_requestreply.moc"
