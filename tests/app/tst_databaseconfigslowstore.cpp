/*
 * Checks how DatabaseConfigWindow behaves while the credential store is slow to answer. The
 * process talks to a secret service of its own, started by the setup function, and a PausedStore
 * object holds that service still for the length of a block. Inside the block the tests check that
 * the window stays open and disabled, or shows its fallback; after the block the store answers,
 * and they check what was stored, read or removed. The tests share one service and one database,
 * so entries written by one are visible to the next.
 */
#include "app/Application.h"
#include "app/DatabaseConfigWindow.h"
#include "storage/PasswordStore.h"
#include "support/ApplicationTestMain.h"
#include "support/PrivateSecretService.h"
#include "support/TestDatabase.h"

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

} // namespace

// A credential store that takes its time, as one does while it asks the user
// to unlock or create a keyring: saving waits for its answer instead of
// reporting a password as lost that is stored a moment later.
class TestDatabaseConfigSlowStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lateAnswerIsAwaited();
    void unansweredReadLeavesTheStoredPassword();
    void lateReadFillsTheField();
    void removalIsAwaitedWithoutBlocking();

private:
    static QList<QMessageBox*> shownMessages();
    static QLineEdit* passwordEdit(DatabaseConfigWindow& window);
    static QPushButton* saveButton(DatabaseConfigWindow& window);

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

void TestDatabaseConfigSlowStore::initTestCase()
{
    // Checked first, as every test here needs the service.
    QVERIFY2(serviceStarted, qPrintable(secretService().errorString()));
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
}

// A new password is saved while the store is paused. The window has to wait, disabled and without
// a warning, and finish by itself once the store goes on.
void TestDatabaseConfigSlowStore::lateAnswerIsAwaited()
{
    QSettings settings;
    settings.setValue("database/password", "old clear text");
    settings.sync();

    // The window deletes itself after saving; the QPointer makes that visible as null.
    QPointer<DatabaseConfigWindow> window = new DatabaseConfigWindow;
    window->show();
    QLineEdit* password = passwordEdit(*window);
    QVERIFY(password);
    QTRY_VERIFY(password->isEnabled());
    password->selectAll();
    QTest::keyClicks(password, "late s3cret");
    QPushButton* save = saveButton(*window);
    QVERIFY(save);

    // Created before the pause, so the zero count below covers the whole time since the click.
    QSignalSpy listed(application(), &Application::userListChanged);
    {
        PausedStore store;
        QVERIFY(store.paused);
        save->click();
        // Longer than any wait a blocking write would allow itself.
        QTest::qWait(7000);
        QVERIFY(!window.isNull());
        QVERIFY(!window->centralWidget()->isEnabled());
        QVERIFY(shownMessages().isEmpty());
        // No reconnect yet: the password is not where the storage thread
        // reads it.
        QCOMPARE(listed.count(), 0);
    }

    // The block has ended and the store runs again, so the pending write can complete and the
    // window can close.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
    QVERIFY(shownMessages().isEmpty());
    QVERIFY(!QSettings().contains("database/password"));
    const PasswordStore::Outcome stored = PasswordStore::readPassword(
        m_database->hostName(), m_database->databaseName(), m_database->superUser());
    // Compared as int so that a failure prints the two values.
    QCOMPARE(int(stored.status), int(PasswordStore::Status::Found));
    QCOMPARE(stored.password, QStringLiteral("late s3cret"));
    // The list may have been announced while the window was still closing. Looking at the count
    // accepts that, where wait() would ask for a further signal.
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, 10000);
}

// The store and the settings hold different passwords. When the read times out, the field shows
// the one from the settings, and saving it untouched must not replace the one in the store.
void TestDatabaseConfigSlowStore::unansweredReadLeavesTheStoredPassword()
{
    const QString host = m_database->hostName();
    const QString name = m_database->databaseName();
    const QString user = m_database->superUser();
    // Written before the pause, because this call needs an answer from the store.
    QVERIFY(PasswordStore::writePassword(host, name, user, "kept s3cret"));
    QSettings settings;
    settings.setValue("database/password", "stale clear text");
    settings.sync();

    QPointer<DatabaseConfigWindow> window;
    QSignalSpy listed(application(), &Application::userListChanged);
    {
        PausedStore store;
        QVERIFY(store.paused);
        // The window opens at once; the store does not answer in time, so
        // the field then shows the clear-text stand-in.
        QElapsedTimer opening;
        opening.start();
        window = new DatabaseConfigWindow;
        window->show();
        QVERIFY(opening.elapsed() < 1000);
        QVERIFY(!passwordEdit(*window)->isEnabled());
        // The field is released when the read gives up, so the limit is that timeout plus five
        // seconds of slack.
        QTRY_VERIFY_WITH_TIMEOUT(passwordEdit(*window)->isEnabled(),
                                 PasswordStore::DefaultTimeoutMs + 5000);
        QCOMPARE(passwordEdit(*window)->text(), QStringLiteral("stale clear text"));
        // Clicked while the store is still paused; the block ends right after it, and the save
        // finishes with the store running.
        saveButton(*window)->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, 20000);

    const PasswordStore::Outcome stored = PasswordStore::readPassword(host, name, user);
    QCOMPARE(int(stored.status), int(PasswordStore::Status::Found));
    QCOMPARE(stored.password, QStringLiteral("kept s3cret"));
    QVERIFY(shownMessages().isEmpty());
}

// The counterpart to unansweredReadLeavesTheStoredPassword: here the store answers late but still
// in time, and its password reaches the field.
void TestDatabaseConfigSlowStore::lateReadFillsTheField()
{
    const QString host = m_database->hostName();
    const QString name = m_database->databaseName();
    const QString user = m_database->superUser();
    m_database->writeSettings();
    QVERIFY(PasswordStore::writePassword(host, name, user, "read late"));

    std::unique_ptr<DatabaseConfigWindow> window;
    {
        PausedStore store;
        QVERIFY(store.paused);
        window = std::make_unique<DatabaseConfigWindow>();
        window->show();
        // Has to stay shorter than the read timeout, or the field would be enabled with the
        // fallback from the settings.
        QTest::qWait(1500);
        QVERIFY(!passwordEdit(*window)->isEnabled());
        QCOMPARE(passwordEdit(*window)->text(), QString());
    }
    QTRY_VERIFY_WITH_TIMEOUT(passwordEdit(*window)->isEnabled(), 10000);
    QCOMPARE(passwordEdit(*window)->text(), QStringLiteral("read late"));
    // Takes the entry out again so that it does not carry over into the next test.
    QVERIFY(PasswordStore::deletePassword(host, name, user));
}

// Emptying the field means removing the entry. Until the store confirms that, a reconnect could
// still pick up the old password, so the window holds it back.
void TestDatabaseConfigSlowStore::removalIsAwaitedWithoutBlocking()
{
    const QString host = m_database->hostName();
    const QString name = m_database->databaseName();
    const QString user = m_database->superUser();
    m_database->writeSettings();
    QVERIFY(PasswordStore::writePassword(host, name, user, "to be removed"));

    QPointer<DatabaseConfigWindow> window = new DatabaseConfigWindow;
    window->show();
    QLineEdit* password = passwordEdit(*window);
    // Waiting for the text makes sure that there is something to remove when Backspace is pressed.
    QTRY_COMPARE(password->text(), QStringLiteral("to be removed"));
    password->selectAll();
    QTest::keyClick(password, Qt::Key_Backspace);
    QSignalSpy listed(application(), &Application::userListChanged);
    {
        PausedStore store;
        QVERIFY(store.paused);
        QElapsedTimer saving;
        saving.start();
        saveButton(*window)->click();
        // The click has to return quickly although the store cannot answer: the removal is waited
        // for in the event loop, not inside the click handler.
        QVERIFY(saving.elapsed() < 1000);
        QTest::qWait(1500);
        // No reconnect while the entry may still be found.
        QVERIFY(!window.isNull());
        QVERIFY(!window->centralWidget()->isEnabled());
        QCOMPARE(listed.count(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 10000);
    // Read from the store directly, to tell a removed entry from a field that was merely empty.
    QCOMPARE(int(PasswordStore::readPassword(host, name, user).status),
             int(PasswordStore::Status::NotFound));
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, 10000);
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(TestDatabaseConfigSlowStore, startSecretService)
#include "tst_databaseconfigslowstore.moc"
