/*
 * Drives DatabaseConfigWindow through its own widgets and checks the results in the status label,
 * the settings and PasswordStore. One test database serves the whole run, while the "database"
 * settings group is dropped before each function, so a function writes the settings it needs
 * before it builds a window. Password reads and connection tests finish after the call that
 * started them; functions that depend on the result wait until a widget is enabled or a text
 * appears. Functions that leave an entry in the store delete it themselves, because init() clears
 * settings only.
 */
#include "app/Application.h"
#include "app/DatabaseConfigWindow.h"
#include "storage/PasswordStore.h"
#include "support/ApplicationTestMain.h"
#include "support/SilentServer.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
    void failedTestSaysWhy();
    void longFailureWrapsInsideTheWindow();
    void silentServerLeavesTheWindowResponsive();
    void saveStoresThePasswordAndDropsTheClearText();
    void saveWithEmptyHost();
    void clearedPasswordLeavesNoEntry();

private:
    // Plain pointers to edits that belong to the window, so a Fields must not be used after its
    // window is gone.
    struct Fields
    {
        QLineEdit* host;
        QLineEdit* database;
        QLineEdit* user;
        QLineEdit* password;
    };
    static Fields fields(DatabaseConfigWindow& window);
    static QPushButton* button(DatabaseConfigWindow& window, const QString& text);
    static QString status(DatabaseConfigWindow& window);
    static Application* application();

    std::unique_ptr<TestDatabase> m_database;
};

Application* TestDatabaseConfigWindow::application()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

// The edits are told apart by position alone. One edit more or fewer anywhere in the window gives
// four null pointers instead of a wrong match, but a changed order of creation would pass the
// count unnoticed.
TestDatabaseConfigWindow::Fields TestDatabaseConfigWindow::fields(DatabaseConfigWindow& window)
{
    const QList<QLineEdit*> edits = window.findChildren<QLineEdit*>();
    if (edits.size() != 4) {
        return {};
    }
    // Created in the order host, database, user, password.
    return {edits.at(0), edits.at(1), edits.at(2), edits.at(3)};
}

// Matches the whole label text, so a reworded button gives null.
QPushButton* TestDatabaseConfigWindow::button(DatabaseConfigWindow& window, const QString& text)
{
    for (QPushButton* each : window.findChildren<QPushButton*>()) {
        if (each->text() == text) {
            return each;
        }
    }
    return nullptr;
}

QString TestDatabaseConfigWindow::status(DatabaseConfigWindow& window)
{
    auto* label = window.findChild<QLabel*>(QStringLiteral("status"));
    // A missing label yields a text that no caller expects, so a comparison fails with a readable
    // value instead of a null pointer being followed.
    return label ? label->text() : QStringLiteral("(no status)");
}

void TestDatabaseConfigWindow::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
}

void TestDatabaseConfigWindow::init()
{
    // Removing a group name also removes the keys below it, such as database/hostName and
    // database/password.
    QSettings().remove("database");
}

void TestDatabaseConfigWindow::noDatabaseGroupShowsEmptyFields()
{
    DatabaseConfigWindow window;
    const Fields edits = fields(window);
    // Stops here if the window did not have exactly four line edits; the lines below follow the
    // pointers.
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
    // Nothing is written to the store for this host and user, so the settings key is the only
    // source the field can be filled from.
    settings.setValue("database/password", "clear text");
    settings.sync();

    DatabaseConfigWindow window;
    const Fields edits = fields(window);
    QCOMPARE(edits.host->text(), QStringLiteral("fallback.example"));
    QCOMPARE(edits.user->text(), QStringLiteral("nobody"));
    // Host and user are in place once the window is built, but the password needs a wait, as the
    // clear text is shown only after the store has been asked.
    QTRY_COMPARE(edits.password->text(), QStringLiteral("clear text"));
}

void TestDatabaseConfigWindow::storedPasswordIsShown()
{
    const QString host = "stored.example";
    const QString databaseName = m_database->databaseName();
    QString error;
    // The entry is found by host, database and user together, so the settings below have to name
    // the same three.
    QVERIFY2(PasswordStore::writePassword(host, databaseName, "keeper", "from the store", &error),
             qPrintable(error));
    QSettings settings;
    settings.setValue("database/hostName", host);
    settings.setValue("database/databaseName", databaseName);
    settings.setValue("database/userName", "keeper");
    // Differs from the stored password, so the text in the field tells which of the two sources
    // was used.
    settings.setValue("database/password", "stale clear text");
    settings.sync();

    QElapsedTimer opening;
    opening.start();
    DatabaseConfigWindow window;
    // The field fills when the store answers, and cannot be typed into
    // before. Only a hang guard: a read waited for here would be seen by
    // the field filled already.
    QVERIFY(opening.elapsed() < PasswordStore::DefaultTimeoutMs);
    QVERIFY(!fields(window).password->isEnabled());
    QTRY_COMPARE(fields(window).password->text(), QStringLiteral("from the store"));
    QVERIFY(fields(window).password->isEnabled());
    PasswordStore::deletePassword(host, databaseName, "keeper");
}

void TestDatabaseConfigWindow::testSettingsWorksTwice()
{
    m_database->writeSettings();
    DatabaseConfigWindow window;
    QPushButton* test = button(window, "Test Settings");
    // click() does nothing on a disabled button, so wait until the window has enabled it.
    QTRY_VERIFY(test->isEnabled());
    // The second run shows that the first left nothing behind that stops another one, neither a
    // disabled button nor a connection still registered under its name.
    for (int run = 0; run < 2; ++run) {
        // Covers a single message and has to be set up before that message is logged, hence once
        // per run. A message that never comes fails the test.
        QTest::ignoreMessage(QtDebugMsg, "Connection Test Passed");
        test->click();
        QVERIFY(!test->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(status(window), QStringLiteral("Connection Test Passed"), 10000);
        QVERIFY(test->isEnabled());
        // The named connection may go a little later than the status text appears, so its removal
        // is polled for before the next run.
        QTRY_VERIFY(!QSqlDatabase::contains("testConnection"));
    }
}

void TestDatabaseConfigWindow::failedTestSaysWhy()
{
    m_database->writeSettings();
    DatabaseConfigWindow window;
    const Fields edits = fields(window);
    QTRY_VERIFY(button(window, "Test Settings")->isEnabled());
    // The other fields keep the values from the settings, so the failure comes from the server's
    // answer about this name.
    edits.database->setText("no_such_database_here");
    QTest::ignoreMessage(QtDebugMsg, "Connection Test Failed");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no_such_database_here"));
    button(window, "Test Settings")->click();
    QTRY_VERIFY_WITH_TIMEOUT(status(window).startsWith("Connection Test Failed: "), 10000);
    // Part of the server's own message: the label has to give the reason, not just the failure.
    QVERIFY(status(window).contains("\"no_such_database_here\" does not exist"));
    QCOMPARE(edits.database->text(), QStringLiteral("no_such_database_here"));
    QTRY_VERIFY(!QSqlDatabase::contains("testConnection"));
}

// A server that is down answers with a long text that names its socket;
// the window grows to show all of it, and its fields keep their height.
void TestDatabaseConfigWindow::longFailureWrapsInsideTheWindow()
{
    m_database->writeSettings();
    DatabaseConfigWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPushButton* test = button(window, "Test Settings");
    QTRY_VERIFY(test->isEnabled());
    const Fields edits = fields(window);
    // A host that begins with a slash is taken by the PostgreSQL client library as a socket
    // directory, so this fails locally and puts the long path into the message.
    edits.host->setText("/tmp/no/such/socket/directory/of/a/database/server/that/is/down");
    QTest::ignoreMessage(QtDebugMsg, "Connection Test Failed");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no/such/socket"));
    test->click();
    QTRY_VERIFY_WITH_TIMEOUT(status(window).startsWith("Connection Test Failed: "), 20000);
    // One paragraph, without the driver's line breaks and indents.
    QVERIFY2(!status(window).contains('\n') && !status(window).contains('\t'),
             qPrintable(status(window)));

    auto* label = window.findChild<QLabel*>(QStringLiteral("status"));
    // heightForWidth() is the height the wrapped text needs at the label's present width: if that
    // is 60 px, a label 60 px high passes and one of 45 px fails. The second condition catches a
    // label that is tall enough but reaches past the central widget's lower edge. Both are worked
    // out anew on each call, as the layout may settle only after the text has changed.
    const auto wholeTextShown = [&] {
        return label->height() >= label->heightForWidth(label->width())
            && label->geometry().bottom() < window.centralWidget()->height();
    };
    QTRY_VERIFY2(wholeTextShown(),
                 qPrintable(QStringLiteral("%1 px of %2 for the text")
                                .arg(label->height())
                                .arg(label->heightForWidth(label->width()))));
    // Room for the text must come from a taller window, not from squeezing the edits below their
    // size hints.
    for (QLineEdit* edit : {edits.host, edits.database, edits.user, edits.password}) {
        QVERIFY2(
            edit->height() >= edit->sizeHint().height(),
            qPrintable(
                QStringLiteral("%1 px of %2").arg(edit->height()).arg(edit->sizeHint().height())));
    }

    // Narrower, the text takes more lines, and still fits.
    window.resize(window.minimumSizeHint().width(), window.height());
    QTRY_VERIFY(wholeTextShown());
}

void TestDatabaseConfigWindow::silentServerLeavesTheWindowResponsive()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // The client library looks in the socket directory for a file of this name, so using the
    // directory as host leads to this server. It is declared after the directory and is therefore
    // destroyed before the directory is removed.
    SilentServer silent(QDir(directory.path()).filePath(".s.PGSQL.5432"));
    QVERIFY(silent.isListening());
    m_database->writeSettings();
    DatabaseConfigWindow window;
    QPushButton* test = button(window, "Test Settings");
    QTRY_VERIFY(test->isEnabled());
    fields(window).host->setText(directory.path());

    QElapsedTimer clicked;
    clicked.start();
    test->click();
    // A hang guard, below the 5 s a connect to the silent server would be
    // waited for; that the window goes on is what the ticks below show.
    QVERIFY(clicked.elapsed() < 5000);
    // No event has been handled since the click, so click() itself must have set this text.
    QCOMPARE(status(window), QStringLiteral("Testing the connection..."));
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(50);
    // At one tick per 50 ms, 1500 ms has room for about 30. Asking for 10 leaves slack for a busy
    // machine, while a blocked event loop would deliver hardly any. The wait also ends well before
    // the 5 s limit, so the test is still running when the status is compared again.
    QTest::qWait(1500);
    QVERIFY(ticks >= 10);
    QCOMPARE(status(window), QStringLiteral("Testing the connection..."));

    QTest::ignoreMessage(QtDebugMsg, "Connection Test Failed");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("."));
    // Also lets the running connection test end before the window, the server and the directory
    // are destroyed.
    QTRY_VERIFY_WITH_TIMEOUT(status(window).startsWith("Connection Test Failed: "), 20000);
}

void TestDatabaseConfigWindow::saveStoresThePasswordAndDropsTheClearText()
{
    QSettings settings;
    // Put there so that its absence at the end shows that the save removed it.
    settings.setValue("database/password", "old clear text");
    settings.sync();

    // A successful save deletes the window, so it lives on the heap and the QPointer turns null
    // when it has gone.
    QPointer<DatabaseConfigWindow> window = new DatabaseConfigWindow;
    window->show();
    const Fields edits = fields(*window);
    QTRY_VERIFY(edits.password->isEnabled());
    edits.host->setText(m_database->hostName());
    edits.database->setText(m_database->databaseName());
    edits.user->setText(m_database->superUser());
    edits.password->setText("s3cret");

    // Set up before the click so that the signal cannot be missed.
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
    // value() gives an empty string for a missing key too, so this check is what tells a stored
    // empty host from a dropped key.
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
    // Both places now hold a password, and clearing the field has to remove both. The two texts
    // differ, so the wait for "old" below also shows that the store was read before the field is
    // cleared.
    QVERIFY(PasswordStore::writePassword(host, name, user, "old"));

    QPointer<DatabaseConfigWindow> window = new DatabaseConfigWindow;
    QTRY_COMPARE(fields(*window).password->text(), QStringLiteral("old"));
    fields(*window).password->clear();
    button(*window, "Save Settings")->click();
    // Closed once the entry is gone, so the storage thread cannot find it.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 10000);

    // NotFound is an answer from the store; a read that got none ends as Failed and does not pass
    // here.
    QCOMPARE(int(PasswordStore::readPassword(host, name, user).status),
             int(PasswordStore::Status::NotFound));
    settings.sync();
    QVERIFY(!settings.contains("database/password"));
}

MARVOK_APPLICATION_TEST_MAIN(TestDatabaseConfigWindow)
#include "tst_databaseconfigwindow.moc"
