#include "app/Application.h"
#include "app/DatabaseConfigWindow.h"
#include "storage/PasswordStore.h"
#include "support/ApplicationTestMain.h"
#include "support/PrivateSecretService.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

PrivateSecretService& secretService()
{
    static PrivateSecretService service;
    return service;
}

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
    PausedStore() { paused = secretService().pause(); }
    ~PausedStore() { secretService().resume(); }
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

private:
    static QList<QMessageBox*> shownMessages();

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

void TestDatabaseConfigSlowStore::initTestCase()
{
    QVERIFY2(serviceStarted, qPrintable(secretService().errorString()));
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
}

void TestDatabaseConfigSlowStore::lateAnswerIsAwaited()
{
    QSettings settings;
    settings.setValue("database/password", "old clear text");
    settings.sync();

    QPointer<DatabaseConfigWindow> window = new DatabaseConfigWindow;
    window->show();
    QLineEdit* password = nullptr;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (edit->echoMode() == QLineEdit::Password) {
            password = edit;
        }
    }
    QVERIFY(password);
    password->setText("late s3cret");
    QPushButton* save = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == "Save Settings") {
            save = button;
        }
    }
    QVERIFY(save);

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

    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
    QVERIFY(shownMessages().isEmpty());
    QVERIFY(!QSettings().contains("database/password"));
    const PasswordStore::Outcome stored = PasswordStore::readPassword(
        m_database->hostName(), m_database->databaseName(), m_database->superUser());
    QCOMPARE(int(stored.status), int(PasswordStore::Status::Found));
    QCOMPARE(stored.password, QStringLiteral("late s3cret"));
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, 10000);
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(TestDatabaseConfigSlowStore, startSecretService)
#include "tst_databaseconfigslowstore.moc"
