/*
 * Exercises PasswordStore against a running secret service: storing and deleting entries, the
 * fallback to the settings key, the callback form of a write, and reads with an idle event loop or
 * none. Entries are addressed by host, database and user, and host() ties the first of these to
 * the process. Stored entries and settings outlast a test function, so cleanup() clears both and
 * the next test starts with neither.
 */
#include "storage/PasswordStore.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QSettings>

#include <QThread>
#include <memory>

namespace {

// Every test process shares the run's secret service, so each uses
// connection names of its own.
QString host()
{
    // Process id 4711 gives /tmp/passwordstore-4711, and repeated calls in one process name the
    // same host.
    return QStringLiteral("/tmp/passwordstore-%1").arg(QCoreApplication::applicationPid());
}

} // namespace

class PasswordStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void writeReadDelete();
    void entriesArePerConnection();
    void fallsBackToSettingsKey();
    void storedPasswordWinsOverSettingsKey();
    void callbackWrite();
    void callbackDroppedWithContext();
    void readSpinsNoEventLoop();
    void readFromThreadWithoutEventLoop();
};

void PasswordStoreTest::cleanup()
{
    // QtTest runs this after each test function, also after a failed one. The loop covers the two
    // users the tests write under; a test that stores under another user or database must extend
    // it, or its entry stays behind.
    for (const QString& user : {QStringLiteral("roaster"), QStringLiteral("office")}) {
        PasswordStore::deletePassword(host(), QStringLiteral("beans"), user);
    }
    // Removing a group name takes the keys below it too, so database/password is gone before the
    // next test.
    QSettings().remove(QStringLiteral("database"));
}

void PasswordStoreTest::writeReadDelete()
{
    QString error;
    // The accented letter shows that text outside ASCII comes back unchanged.
    QVERIFY2(PasswordStore::writePassword(host(), QStringLiteral("beans"),
                                          QStringLiteral("roaster"), QStringLiteral("s3cr\u00e9t"),
                                          &error),
             qPrintable(error));
    PasswordStore::Outcome read =
        PasswordStore::readPassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"));
    QCOMPARE(read.status, PasswordStore::Status::Found);
    QCOMPARE(read.password, QStringLiteral("s3cr\u00e9t"));

    QVERIFY(PasswordStore::deletePassword(host(), QStringLiteral("beans"),
                                          QStringLiteral("roaster"), &error));
    read = PasswordStore::readPassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"));
    // NotFound means that the store answered and holds no such entry; Failed would be an error.
    QCOMPARE(read.status, PasswordStore::Status::NotFound);
    QVERIFY(read.password.isEmpty());
    // Removing what is not there is no failure.
    QVERIFY(PasswordStore::deletePassword(host(), QStringLiteral("beans"),
                                          QStringLiteral("roaster"), &error));
}

void PasswordStoreTest::entriesArePerConnection()
{
    QVERIFY(PasswordStore::writePassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"),
                                         QStringLiteral("one")));
    QVERIFY(PasswordStore::writePassword(host(), QStringLiteral("beans"), QStringLiteral("office"),
                                         QStringLiteral("two")));
    QCOMPARE(PasswordStore::readPassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"))
                 .password,
             QStringLiteral("one"));
    QCOMPARE(PasswordStore::readPassword(host(), QStringLiteral("beans"), QStringLiteral("office"))
                 .password,
             QStringLiteral("two"));
    // office has an entry under beans but none under other, so the database name must be part of
    // the key too.
    QCOMPARE(PasswordStore::readPassword(host(), QStringLiteral("other"), QStringLiteral("office"))
                 .status,
             PasswordStore::Status::NotFound);
}

void PasswordStoreTest::fallsBackToSettingsKey()
{
    QCOMPARE(PasswordStore::connectionPassword(host(), QStringLiteral("beans"),
                                               QStringLiteral("roaster")),
             QString());
    QSettings().setValue(QStringLiteral("database/password"), QStringLiteral("from settings"));
    QCOMPARE(PasswordStore::connectionPassword(host(), QStringLiteral("beans"),
                                               QStringLiteral("roaster")),
             QStringLiteral("from settings"));
}

void PasswordStoreTest::storedPasswordWinsOverSettingsKey()
{
    QSettings().setValue(QStringLiteral("database/password"), QStringLiteral("from settings"));
    QVERIFY(PasswordStore::writePassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"),
                                         QStringLiteral("from store")));
    QCOMPARE(PasswordStore::connectionPassword(host(), QStringLiteral("beans"),
                                               QStringLiteral("roaster")),
             QStringLiteral("from store"));
}

void PasswordStoreTest::callbackWrite()
{
    QObject context;
    bool called = false;
    bool written = false;
    PasswordStore::writePassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"),
                                 QStringLiteral("later"), &context, [&](bool ok, const QString&) {
                                     called = true;
                                     written = ok;
                                 });
    // The macro handles events while it waits, so a callback queued to this thread can run. called
    // is kept apart from written to tell a missing callback from one that reports a failure.
    QTRY_VERIFY_WITH_TIMEOUT(called, 10000);
    QVERIFY(written);
    QCOMPARE(PasswordStore::readPassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"))
                 .password,
             QStringLiteral("later"));
}

void PasswordStoreTest::callbackDroppedWithContext()
{
    // Declared outside the block because the callback refers to it, while context is gone at the
    // closing brace.
    bool called = false;
    {
        QObject context;
        PasswordStore::writePassword(host(), QStringLiteral("beans"), QStringLiteral("office"),
                                     QStringLiteral("gone"), &context,
                                     [&](bool, const QString&) { called = true; });
    }
    // The write itself still happens; only the callback is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(
        PasswordStore::readPassword(host(), QStringLiteral("beans"), QStringLiteral("office"))
            .password,
        QStringLiteral("gone"), 10000);
    // The wait above can succeed on its first read without handling events, so a callback still
    // queued gets its chance to run before the check.
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

void PasswordStoreTest::readSpinsNoEventLoop()
{
    QVERIFY(PasswordStore::writePassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"),
                                         QStringLiteral("quiet")));
    // Work queued on the reading thread must not run inside the read, as it
    // would in a nested event loop: the storage thread serves its requests
    // strictly one after the other.
    bool ran = false;
    QMetaObject::invokeMethod(
        this, [&ran] { ran = true; }, Qt::QueuedConnection);
    const PasswordStore::Outcome read =
        PasswordStore::readPassword(host(), QStringLiteral("beans"), QStringLiteral("roaster"));
    QCOMPARE(read.password, QStringLiteral("quiet"));
    QVERIFY(!ran);
    QCoreApplication::processEvents();
    // Shows that the queued call was really pending; without this, the check before it would prove
    // nothing.
    QVERIFY(ran);
}

void PasswordStoreTest::readFromThreadWithoutEventLoop()
{
    QVERIFY(PasswordStore::writePassword(host(), QStringLiteral("beans"), QStringLiteral("office"),
                                         QStringLiteral("threaded")));
    PasswordStore::Outcome read;
    // QThread::create runs the function in place of the default run(), so exec() is not called and
    // the thread has no event loop.
    std::unique_ptr<QThread> thread(QThread::create([&read] {
        read =
            PasswordStore::readPassword(host(), QStringLiteral("beans"), QStringLiteral("office"));
    }));
    thread->start();
    // Once wait() returns true the thread has finished, so its write to read is complete and can
    // be looked at here without a lock.
    QVERIFY(thread->wait(20000));
    QCOMPARE(read.status, PasswordStore::Status::Found);
    QCOMPARE(read.password, QStringLiteral("threaded"));
}

MARVOK_TEST_MAIN(PasswordStoreTest)
#include "tst_passwordstore.moc"
