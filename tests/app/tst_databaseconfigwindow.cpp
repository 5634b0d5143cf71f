#include "app/Application.h"
#include "app/DatabaseConfigWindow.h"
#include "storage/PasswordStore.h"
#include "support/ApplicationTestMain.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestDatabaseConfigWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void noDatabaseGroupShowsEmptyFields();
    void passwordFallsBackToTheSettingsKey();
    void storedPasswordIsShown();
    void testSettingsWorksTwice();
    void failedTestIsOnlyLogged();
    void saveStoresThePasswordAndDropsTheClearText();
    void saveWithEmptyHost();
    void clearedPasswordLeavesNoEntry();

private:
    struct Fields
    {
        QLineEdit* host;
        QLineEdit* database;
        QLineEdit* user;
        QLineEdit* password;
    };
    static Fields fields(DatabaseConfigWindow& window);
    static QPushButton* button(DatabaseConfigWindow& window, const QString& text);
    static Application* application();

    std::unique_ptr<TestDatabase> m_database;
};

Application* TestDatabaseConfigWindow::application()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

TestDatabaseConfigWindow::Fields TestDatabaseConfigWindow::fields(DatabaseConfigWindow& window)
{
    const QList<QLineEdit*> edits = window.findChildren<QLineEdit*>();
    if (edits.size() != 4) {
        return {};
    }
    // Created in the order host, database, user, password.
    return {edits.at(0), edits.at(1), edits.at(2), edits.at(3)};
}

QPushButton* TestDatabaseConfigWindow::button(DatabaseConfigWindow& window, const QString& text)
{
    for (QPushButton* each : window.findChildren<QPushButton*>()) {
        if (each->text() == text) {
            return each;
        }
    }
    return nullptr;
}

void TestDatabaseConfigWindow::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
}

void TestDatabaseConfigWindow::init()
{
    QSettings().remove("database");
}

void TestDatabaseConfigWindow::noDatabaseGroupShowsEmptyFields()
{
    DatabaseConfigWindow window;
    const Fields edits = fields(window);
    QVERIFY(edits.host);
    QCOMPARE(edits.host->text(), QString());
    QCOMPARE(edits.database->text(), QString());
    QCOMPARE(edits.user->text(), QString());
    QCOMPARE(edits.password->text(), QString());
    QCOMPARE(edits.password->echoMode(), QLineEdit::Password);
    QVERIFY(button(window, "Test Settings"));
    QVERIFY(button(window, "Save Settings"));
}

void TestDatabaseConfigWindow::passwordFallsBackToTheSettingsKey()
{
    QSettings settings;
    settings.setValue("database/hostName", "fallback.example");
    settings.setValue("database/databaseName", m_database->databaseName());
    settings.setValue("database/userName", "nobody");
    settings.setValue("database/password", "clear text");
    settings.sync();

    DatabaseConfigWindow window;
    const Fields edits = fields(window);
    QCOMPARE(edits.host->text(), QStringLiteral("fallback.example"));
    QCOMPARE(edits.user->text(), QStringLiteral("nobody"));
    QCOMPARE(edits.password->text(), QStringLiteral("clear text"));
}

void TestDatabaseConfigWindow::storedPasswordIsShown()
{
    const QString host = "stored.example";
    const QString databaseName = m_database->databaseName();
    QString error;
    QVERIFY2(PasswordStore::writePassword(host, databaseName, "keeper", "from the store", &error),
             qPrintable(error));
    QSettings settings;
    settings.setValue("database/hostName", host);
    settings.setValue("database/databaseName", databaseName);
    settings.setValue("database/userName", "keeper");
    settings.setValue("database/password", "stale clear text");
    settings.sync();

    DatabaseConfigWindow window;
    QCOMPARE(fields(window).password->text(), QStringLiteral("from the store"));
    PasswordStore::deletePassword(host, databaseName, "keeper");
}

void TestDatabaseConfigWindow::testSettingsWorksTwice()
{
    m_database->writeSettings();
    DatabaseConfigWindow window;
    QTest::ignoreMessage(QtDebugMsg, "Connection Test Passed");
    QTest::ignoreMessage(QtDebugMsg, "Connection Test Passed");
    button(window, "Test Settings")->click();
    button(window, "Test Settings")->click();
    QVERIFY(!QSqlDatabase::contains("testConnection"));
}

void TestDatabaseConfigWindow::failedTestIsOnlyLogged()
{
    m_database->writeSettings();
    DatabaseConfigWindow window;
    const Fields edits = fields(window);
    edits.database->setText("no_such_database_here");
    QTest::ignoreMessage(QtDebugMsg, "Connection Test Failed");
    button(window, "Test Settings")->click();
    QCOMPARE(edits.database->text(), QStringLiteral("no_such_database_here"));
    QVERIFY(!QSqlDatabase::contains("testConnection"));
}

void TestDatabaseConfigWindow::saveStoresThePasswordAndDropsTheClearText()
{
    QSettings settings;
    settings.setValue("database/password", "old clear text");
    settings.sync();

    QPointer<DatabaseConfigWindow> window = new DatabaseConfigWindow;
    window->show();
    const Fields edits = fields(*window);
    edits.host->setText(m_database->hostName());
    edits.database->setText(m_database->databaseName());
    edits.user->setText(m_database->superUser());
    edits.password->setText("s3cret");

    QSignalSpy listed(application(), &Application::userListChanged);
    button(*window, "Save Settings")->click();
    // The storage thread reconnects and the operator list is read again,
    // once the store has answered.
    QVERIFY(listed.wait(10000));
    QTRY_VERIFY(window.isNull());

    settings.sync();
    QCOMPARE(settings.value("database/hostName").toString(), m_database->hostName());
    QCOMPARE(settings.value("database/databaseName").toString(), m_database->databaseName());
    QCOMPARE(settings.value("database/userName").toString(), m_database->superUser());
    QVERIFY(!settings.contains("database/password"));

    const PasswordStore::Outcome stored = PasswordStore::readPassword(
        m_database->hostName(), m_database->databaseName(), m_database->superUser());
    QCOMPARE(int(stored.status), int(PasswordStore::Status::Found));
    QCOMPARE(stored.password, QStringLiteral("s3cret"));
    PasswordStore::deletePassword(m_database->hostName(), m_database->databaseName(),
                                  m_database->superUser());
}

void TestDatabaseConfigWindow::saveWithEmptyHost()
{
    m_database->writeSettings();
    auto* window = new DatabaseConfigWindow;
    fields(*window).host->clear();
    button(*window, "Save Settings")->click();
    QSettings settings;
    QVERIFY(settings.contains("database/hostName"));
    QCOMPARE(settings.value("database/hostName").toString(), QString());
    PasswordStore::deletePassword(QString(), m_database->databaseName(), m_database->superUser());
}

void TestDatabaseConfigWindow::clearedPasswordLeavesNoEntry()
{
    m_database->writeSettings();
    QSettings settings;
    settings.setValue("database/password", "clear text");
    settings.sync();
    const QString host = m_database->hostName();
    const QString name = m_database->databaseName();
    const QString user = m_database->superUser();
    QVERIFY(PasswordStore::writePassword(host, name, user, "old"));

    auto* window = new DatabaseConfigWindow;
    QCOMPARE(fields(*window).password->text(), QStringLiteral("old"));
    fields(*window).password->clear();
    button(*window, "Save Settings")->click();

    QCOMPARE(int(PasswordStore::readPassword(host, name, user).status),
             int(PasswordStore::Status::NotFound));
    settings.sync();
    QVERIFY(!settings.contains("database/password"));
}

MARVOK_APPLICATION_TEST_MAIN(TestDatabaseConfigWindow)
#include "tst_databaseconfigwindow.moc"
