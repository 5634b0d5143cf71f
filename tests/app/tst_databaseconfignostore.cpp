/*
 * Drives DatabaseConfigWindow as a user would, by typing and clicking, while the session bus
 * address leads nowhere. Before each test init() puts a known clear-text password into the
 * settings; the test then edits the field or leaves it alone, saves, and looks at the settings and
 * the message boxes on screen. Saving goes through saveAndWait(), which returns after the operator
 * list was announced and the window is gone. cleanup() closes leftover boxes so that each test
 * counts its own.
 */
#include "app/Application.h"
#include "app/DatabaseConfigWindow.h"
#include "support/ApplicationTestMain.h"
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

void withoutCredentialStore()
{
    // Before the storage thread's first read, so no job of this process
    // ever reaches the run's secret service.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/marvok-no-bus");
    // D-Bus can also find or start a session bus through the X display, so that way is closed too.
    qunsetenv("DISPLAY");
}

} // namespace

// Saving the database settings where no credential store can be reached:
// the settings key stays the only place a password can come from, and it
// never receives a new password in clear text.
class TestDatabaseConfigNoStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void passwordComesFromTheSettingsKey();
    void unstoredPasswordIsReportedAndNotWrittenInClear();
    void emptyPasswordDropsTheClearTextWithoutWarning();
    void untouchedPasswordIsLeftAsItWas();

private:
    static Application* application();
    static QLineEdit* passwordEdit(DatabaseConfigWindow& window);
    static QPushButton* saveButton(DatabaseConfigWindow& window);
    static QList<QMessageBox*> shownMessages();
    // Saves and waits until the storage thread has reconnected and the
    // operator list has come back.
    void saveAndWait(DatabaseConfigWindow* window);

    // Created once in initTestCase() and shared by the tests, which rewrite the settings but use
    // the same database.
    std::unique_ptr<TestDatabase> m_database;
};

Application* TestDatabaseConfigNoStore::application()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

// Recognises the field by its hidden echo mode, so it depends neither on an object name nor on the
// order of the fields. Null if there is none.
QLineEdit* TestDatabaseConfigNoStore::passwordEdit(DatabaseConfigWindow& window)
{
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (edit->echoMode() == QLineEdit::Password) {
            return edit;
        }
    }
    return nullptr;
}

// Matches the visible label exactly, so a changed button text has to be changed here as well.
QPushButton* TestDatabaseConfigNoStore::saveButton(DatabaseConfigWindow& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Save Settings")) {
            return button;
        }
    }
    return nullptr;
}

// A closed box may still exist as a widget for a while; the visibility check keeps it out of the
// count.
QList<QMessageBox*> TestDatabaseConfigNoStore::shownMessages()
{
    QList<QMessageBox*> messages;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            messages.append(box);
        }
    }
    return messages;
}

// The window has to be on the heap, because saving is expected to end with its deletion. The guard
// turns null at that moment, while the plain pointer would dangle.
void TestDatabaseConfigNoStore::saveAndWait(DatabaseConfigWindow* window)
{
    QPointer<DatabaseConfigWindow> guard = window;
    // Listening starts before the click, so the announcement cannot slip by between the two.
    QSignalSpy listed(application(), &Application::userListChanged);
    saveButton(*window)->click();
    QVERIFY(listed.wait(20000));
    QTRY_VERIFY(guard.isNull());
}

// If this fails, Qt Test runs none of the test slots.
void TestDatabaseConfigNoStore::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
}

void TestDatabaseConfigNoStore::init()
{
    m_database->writeSettings();
    QSettings settings;
    // Set after writeSettings(), so this value stands whatever password that call may have left.
    settings.setValue("database/password", "old clear text");
    settings.sync();
}

// Runs after a failed test too. The warning from unstoredPasswordIsReportedAndNotWrittenInClear
// would otherwise still be visible when the next test expects no message at all.
void TestDatabaseConfigNoStore::cleanup()
{
    for (QMessageBox* box : shownMessages()) {
        box->close();
    }
}

void TestDatabaseConfigNoStore::passwordComesFromTheSettingsKey()
{
    DatabaseConfigWindow window;
    QVERIFY(passwordEdit(window));
    // The field is filled some time after the window opens, hence the repeated comparison.
    QTRY_COMPARE(passwordEdit(window)->text(), QStringLiteral("old clear text"));
}

void TestDatabaseConfigNoStore::unstoredPasswordIsReportedAndNotWrittenInClear()
{
    auto* window = new DatabaseConfigWindow;
    window->show();
    QLineEdit* password = passwordEdit(*window);
    QTRY_VERIFY(password->isEnabled());
    // Typing replaces the selection. Without it the new characters would be added to the old clear
    // text already in the field.
    password->selectAll();
    QTest::keyClicks(password, "n3w secret");
    saveAndWait(window);

    QSettings settings;
    QCOMPARE(settings.value("database/password").toString(), QStringLiteral("old clear text"));
    // The other settings are saved even though the password could not be.
    QCOMPARE(settings.value("database/databaseName").toString(), m_database->databaseName());

    const QList<QMessageBox*> messages = shownMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first()->windowTitle(), QStringLiteral("Password not saved"));
    QVERIFY(!messages.first()->text().contains(QStringLiteral("n3w secret")));
}

void TestDatabaseConfigNoStore::emptyPasswordDropsTheClearTextWithoutWarning()
{
    auto* window = new DatabaseConfigWindow;
    window->show();
    QLineEdit* password = passwordEdit(*window);
    QTRY_VERIFY(password->isEnabled());
    password->selectAll();
    // With everything selected, a single Backspace empties the field.
    QTest::keyClick(password, Qt::Key_Backspace);
    QCOMPARE(password->text(), QString());
    saveAndWait(window);

    // A clear-text key left behind would still be used for connecting.
    QVERIFY(!QSettings().contains("database/password"));
    QVERIFY(shownMessages().isEmpty());
}

void TestDatabaseConfigNoStore::untouchedPasswordIsLeftAsItWas()
{
    // What the field shows is only a stand-in for what the store may hold.
    auto* window = new DatabaseConfigWindow;
    window->show();
    QTRY_VERIFY(passwordEdit(*window)->isEnabled());
    saveAndWait(window);

    QCOMPARE(QSettings().value("database/password").toString(), QStringLiteral("old clear text"));
    QVERIFY(shownMessages().isEmpty());
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(TestDatabaseConfigNoStore, withoutCredentialStore)
#include "tst_databaseconfignostore.moc"
