/*
 * Cuts the process off from the session bus once, ahead of the test functions, and then checks
 * that reads and writes report failure with an error text while connectionPassword still answers
 * from QSettings.
 */
#include "storage/PasswordStore.h"
#include "support/TestMain.h"

#include <QSettings>

// Without a reachable credential store, the password comes from the
// settings key, and a write says that it failed.
class NoCredentialStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readFails();
    void settingsKeyIsUsed();
    void writeFails();
};

void NoCredentialStoreTest::initTestCase()
{
    // Before the first job, so the process never reaches the run's store.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/marvok-no-bus");
    // D-Bus can also look for a session bus through the X11 display, so that way is closed as
    // well.
    qunsetenv("DISPLAY");
}

void NoCredentialStoreTest::readFails()
{
    const PasswordStore::Outcome read = PasswordStore::readPassword(
        QStringLiteral("localhost"), QStringLiteral("beans"), QStringLiteral("roaster"));
    // Failed, not NotFound: a store that cannot be asked says nothing about whether an entry
    // exists.
    QCOMPARE(read.status, PasswordStore::Status::Failed);
    QVERIFY(read.password.isEmpty());
    QVERIFY(!read.errorText.isEmpty());
}

void NoCredentialStoreTest::settingsKeyIsUsed()
{
    QSettings().setValue(QStringLiteral("database/password"), QStringLiteral("from settings"));
    QCOMPARE(PasswordStore::connectionPassword(QStringLiteral("localhost"), QStringLiteral("beans"),
                                               QStringLiteral("roaster")),
             QStringLiteral("from settings"));
}

void NoCredentialStoreTest::writeFails()
{
    QString error;
    QVERIFY(!PasswordStore::writePassword(QStringLiteral("localhost"), QStringLiteral("beans"),
                                          QStringLiteral("roaster"), QStringLiteral("secret"),
                                          &error));
    QVERIFY(!error.isEmpty());
    // The text must explain the failure without quoting the password that was to be written.
    QVERIFY(!error.contains(QStringLiteral("secret")));
}

MARVOK_TEST_MAIN(NoCredentialStoreTest)
#include "tst_nocredentialstore.moc"
