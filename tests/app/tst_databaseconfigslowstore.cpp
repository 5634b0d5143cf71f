#include "app/Application.h"
#include "app/DatabaseConfigWindow.h"
#include "storage/PasswordStore.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/PrivateSecretService.h"
#include "support/RequestWaiter.h"
#include "support/TestDatabase.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Built on the first call and kept until the process ends, so the setup function, PausedStore and
// the tests all reach the same service.
PrivateSecretService& secretService()
{
    static PrivateSecretService service;
    return service;
}

// The setup function runs outside of any test and cannot report a failure there, so the result is
// kept for initTestCase().
bool serviceStarted = false;

Application* application()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void startSecretService()
{
    serviceStarted = secretService().start();
}

// Continues the store however the test ends.
struct PausedStore
{
    // The result is kept for the test to verify, since a failed QVERIFY in here would leave the
    // constructor but not the test.
    PausedStore() { paused = secretService().pause(); }
    // A failed QVERIFY returns from the test and so still passes through here; a service left
    // paused would hold up the tests that follow.
    ~PausedStore() { secretService().resume(); }
    // This default is applied before the constructor body runs, so it does not overwrite the
    // result of pause().
    bool paused = false;
};

// What an answer of the store, even one that never came, looks like by the
// time it may be read.
struct StoreAnswer
{
    bool given = false;
    PasswordStore::Status status = PasswordStore::Status::Failed;
};

// Longer than the store ever takes when it runs, however busy the machine.
const int StoreAnswersMs = 60000;

} // namespace

// A credential store that takes its time, as one does while it asks the user
// to unlock or create a keyring: saving waits for its answer instead of
// reporting a password as lost that is stored a moment later. The test
// pauses the store and decides when it answers; a field that is filled
// shows by its text whether the store answered or its read timed out.
class TestDatabaseConfigSlowStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lateAnswerIsAwaited();
    void unansweredReadLeavesTheStoredPassword();
    void lateReadFillsTheField();
    void removalIsAwaitedWithoutBlocking();

private:
    static QList<QMessageBox*> shownMessages();
    static QLineEdit* passwordEdit(DatabaseConfigWindow& window);
    static QPushButton* saveButton(DatabaseConfigWindow& window);
    bool storeStaysSilentFor(int timeoutMs);
    bool storageServedAll();
    bool writeStoredPassword(const QString& password);
    PasswordStore::Outcome storedPassword();

    std::unique_ptr<TestDatabase> m_database;
};

QList<QMessageBox*> TestDatabaseConfigSlowStore::shownMessages()
{
    QList<QMessageBox*> messages;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            messages.append(box);
        }
    }
    return messages;
}

QLineEdit* TestDatabaseConfigSlowStore::passwordEdit(DatabaseConfigWindow& window)
{
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (edit->echoMode() == QLineEdit::Password) {
            return edit;
        }
    }
    return nullptr;
}

QPushButton* TestDatabaseConfigSlowStore::saveButton(DatabaseConfigWindow& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == "Save Settings") {
            return button;
        }
    }
    return nullptr;
}

// Sends a read of the test's own and waits until it has waited timeoutMs
// for the store: true when it got no answer in that time (the store stayed
// silent), false when the store answered it.
bool TestDatabaseConfigSlowStore::storeStaysSilentFor(int timeoutMs)
{
    // Shared with the reply, which may come after this returns.
    auto answer = std::make_shared<StoreAnswer>();
    PasswordStore::readPassword(
        m_database->hostName(), m_database->databaseName(), m_database->superUser(), this,
        [answer](const PasswordStore::Outcome& outcome) {
            answer->given = true;
            answer->status = outcome.status;
        },
        timeoutMs);
    if (!QTest::qWaitFor([answer] { return answer->given; }, timeoutMs + StoreAnswersMs)) {
        return false;
    }
    return answer->status == PasswordStore::Status::Failed;
}

// Once a request sent now has come back, everything the storage thread was
// sent before has been served and its answers delivered.
bool TestDatabaseConfigSlowStore::storageServedAll()
{
    RequestInfo request(Request_None);
    return sendAndWait(*application()->getStorageInterface(), request, StoreAnswersMs);
}

bool TestDatabaseConfigSlowStore::writeStoredPassword(const QString& password)
{
    QString error;
    const bool written =
        PasswordStore::writePassword(m_database->hostName(), m_database->databaseName(),
                                     m_database->superUser(), password, &error, StoreAnswersMs);
    if (!written) {
        qWarning() << "The store did not take the password:" << error;
    }
    return written;
}

PasswordStore::Outcome TestDatabaseConfigSlowStore::storedPassword()
{
    return PasswordStore::readPassword(m_database->hostName(), m_database->databaseName(),
                                       m_database->superUser(), StoreAnswersMs);
}

void TestDatabaseConfigSlowStore::initTestCase()
{
    // Checked first, as every test here needs the service.
    QVERIFY2(serviceStarted, qPrintable(secretService().errorString()));
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
}

// Whatever an earlier function left: the store runs and has answered all it
// was asked (its jobs are served in order, so the removal below waits for
// them), it holds no password of the connection, no clear-text key is left,
// the settings name the database, and no reconnect is still out.
void TestDatabaseConfigSlowStore::init()
{
    QVERIFY(secretService().resume());
    QString error;
    QVERIFY2(PasswordStore::deletePassword(m_database->hostName(), m_database->databaseName(),
                                           m_database->superUser(), &error, StoreAnswersMs),
             qPrintable(error));
    QSettings().remove("database/password");
    m_database->writeSettings();
    QVERIFY(storageServedAll());
}

void TestDatabaseConfigSlowStore::cleanup()
{
    secretService().resume();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<DatabaseConfigWindow*>(widget) || qobject_cast<QMessageBox*>(widget)) {
            delete widget;
        }
    }
}

void TestDatabaseConfigSlowStore::lateAnswerIsAwaited()
{
    QVERIFY(writeStoredPassword("earlier s3cret"));
    QSettings settings;
    settings.setValue("database/password", "old clear text");
    settings.sync();

    QPointer<DatabaseConfigWindow> window = new DatabaseConfigWindow;
    window->show();
    QLineEdit* password = passwordEdit(*window);
    QVERIFY(password);
    // The store's password, not the clear text a read that timed out shows.
    QTRY_COMPARE_WITH_TIMEOUT(password->text(), QStringLiteral("earlier s3cret"),
                              PasswordStore::DefaultTimeoutMs + 5000);
    password->selectAll();
    QTest::keyClicks(password, "late s3cret");
    QPushButton* save = saveButton(*window);
    QVERIFY(save);

    QSignalSpy listed(application(), &Application::userListChanged);
    {
        PausedStore store;
        QVERIFY(store.paused);
        save->click();
        // Past the time any call that gives up on the store allows itself,
        // and past the reconnect it would have led to, the save still waits.
        QVERIFY(storeStaysSilentFor(PasswordStore::DefaultTimeoutMs));
        QVERIFY(storageServedAll());
        QVERIFY(!window.isNull());
        QVERIFY(window->isVisible());
        QVERIFY(!window->centralWidget()->isEnabled());
        QVERIFY(shownMessages().isEmpty());
        // No reconnect yet: the password is not where the storage thread
        // reads it.
        QCOMPARE(listed.count(), 0);
    }

    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), StoreAnswersMs);
    QVERIFY(shownMessages().isEmpty());
    QVERIFY(!QSettings().contains("database/password"));
    const PasswordStore::Outcome stored = storedPassword();
    QCOMPARE(int(stored.status), int(PasswordStore::Status::Found));
    QCOMPARE(stored.password, QStringLiteral("late s3cret"));
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, StoreAnswersMs);
}

void TestDatabaseConfigSlowStore::unansweredReadLeavesTheStoredPassword()
{
    QVERIFY(writeStoredPassword("kept s3cret"));
    QSettings settings;
    settings.setValue("database/password", "stale clear text");
    settings.sync();

    QPointer<DatabaseConfigWindow> window;
    QSignalSpy listed(application(), &Application::userListChanged);
    {
        PausedStore store;
        QVERIFY(store.paused);
        // The window opens at once; the store does not answer in time, so
        // the field then shows the clear-text stand-in. The time is only a
        // hang guard: a read waited for here would end in its timeout.
        QElapsedTimer opening;
        opening.start();
        window = new DatabaseConfigWindow;
        window->show();
        QVERIFY(opening.elapsed() < PasswordStore::DefaultTimeoutMs);
        QVERIFY(!passwordEdit(*window)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(passwordEdit(*window)->isEnabled(),
                                 PasswordStore::DefaultTimeoutMs + 5000);
        QCOMPARE(passwordEdit(*window)->text(), QStringLiteral("stale clear text"));
        saveButton(*window)->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), StoreAnswersMs);
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, StoreAnswersMs);

    const PasswordStore::Outcome stored = storedPassword();
    QCOMPARE(int(stored.status), int(PasswordStore::Status::Found));
    QCOMPARE(stored.password, QStringLiteral("kept s3cret"));
    QVERIFY(shownMessages().isEmpty());
}

void TestDatabaseConfigSlowStore::lateReadFillsTheField()
{
    QVERIFY(writeStoredPassword("read late"));

    std::unique_ptr<DatabaseConfigWindow> window;
    {
        PausedStore store;
        QVERIFY(store.paused);
        window = std::make_unique<DatabaseConfigWindow>();
        window->show();
        // Answered later than at once, and sooner than the read's timeout.
        QVERIFY(storeStaysSilentFor(1000));
        QVERIFY(!passwordEdit(*window)->isEnabled());
        QCOMPARE(passwordEdit(*window)->text(), QString());
    }
    QTRY_VERIFY_WITH_TIMEOUT(passwordEdit(*window)->isEnabled(), PasswordStore::DefaultTimeoutMs);
    // The store's answer: one that never came would leave the field empty.
    QCOMPARE(passwordEdit(*window)->text(), QStringLiteral("read late"));
}

void TestDatabaseConfigSlowStore::removalIsAwaitedWithoutBlocking()
{
    QVERIFY(writeStoredPassword("to be removed"));

    QPointer<DatabaseConfigWindow> window = new DatabaseConfigWindow;
    window->show();
    QLineEdit* password = passwordEdit(*window);
    QTRY_COMPARE_WITH_TIMEOUT(password->text(), QStringLiteral("to be removed"),
                              PasswordStore::DefaultTimeoutMs + 5000);
    password->selectAll();
    QTest::keyClick(password, Qt::Key_Backspace);
    QSignalSpy listed(application(), &Application::userListChanged);
    {
        PausedStore store;
        QVERIFY(store.paused);
        // A hang guard: a removal waited for here would end in its timeout.
        QElapsedTimer saving;
        saving.start();
        saveButton(*window)->click();
        QVERIFY(saving.elapsed() < PasswordStore::DefaultTimeoutMs);
        // A reconnect asked for with the click would have been served and
        // answered by now.
        QVERIFY(storageServedAll());
        QVERIFY(!window.isNull());
        QVERIFY(!window->centralWidget()->isEnabled());
        QCOMPARE(listed.count(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), StoreAnswersMs);
    QCOMPARE(int(storedPassword().status), int(PasswordStore::Status::NotFound));
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, StoreAnswersMs);
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(TestDatabaseConfigSlowStore, startSecretService)
#include "tst_databaseconfigslowstore.moc"
