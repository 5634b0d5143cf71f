// Report and back-office windows against a database server that was
// restarted or is down, on a cluster of the test's own that it may stop.

#include "office/RoastedItemsWindow.h"
#include "office/UpdateInventoryWindow.h"
#include "reports/AvailabilityReport.h"
#include "reports/MarvokReport.h"
#include "support/ApplicationTestMain.h"
#include "support/OfficeFixture.h"
#include "support/ReportFixture.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include <memory>

using OfficeFixture::button;
using OfficeFixture::flushStorage;
using OfficeFixture::statusText;

namespace {

// The trailing blank makes this match only where a further reason follows the sentence.
const QString Unreachable = QStringLiteral("The database server could not be reached. ");

QLabel* reportFailure(QWidget* window)
{
    return window->findChild<QLabel*>(QStringLiteral("reportFailure"));
}

// Gives the text as it stands at the moment of the call. A report fills in once its data has
// arrived, so the tests poll this with QTRY_VERIFY.
QString reportText(QWidget* window)
{
    return window->findChild<MarvokReport*>()->toPlainText();
}

// Reads the model rather than the view, so rows scrolled out of sight count as well. The list is
// found by object name and has to exist in the window.
QStringList listed(QWidget* window, const QString& list)
{
    QStringList names;
    const QAbstractItemModel* model = window->findChild<QListView*>(list)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        names.append(model->index(row, 0).data().toString());
    }
    return names;
}

} // namespace

class ServerRestartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportAfterARestart();
    void officeReadAfterARestart();
    void officeWriteAfterARestart();
    void countWhoseConnectionDiesIsStoredOnce();
    void serverDownSaysWhyAndTriesAgain();

private:
    bool restartServer();
    int roastedItemsNamed(const QString& name);

    TestCluster m_cluster;
    std::unique_ptr<TestDatabase> m_database;
    // Guarded pointers: a window that is already gone reads as null here, and deleting null in
    // cleanup() does nothing.
    QList<QPointer<QWidget>> m_windows;
};

void ServerRestartTest::initTestCase()
{
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
}

void ServerRestartTest::init()
{
    // The cluster is normally running here already, so start() has to succeed on a running server
    // too. Each test then gets a database of its own with the report data in it.
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
    m_database = std::make_unique<TestDatabase>(m_cluster.socketDirectory(), m_cluster.superUser());
    QVERIFY2(OfficeFixture::connectToNewDatabase(*m_database),
             qPrintable(m_database->errorString()));
    QVERIFY2(ReportFixture::populate(*m_database), qPrintable(m_database->errorString()));
}

void ServerRestartTest::cleanup()
{
    // The windows go first, so that none of them can send another request after the flush below.
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        delete window.data();
    }
    m_windows.clear();
    // A test that fails between stopping the server and starting it again leaves it down, and the
    // flush and the closing of the database below come after this start.
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
    // Nothing of this function's may still be out when its database goes.
    QVERIFY(flushStorage());
    m_database->connection().close();
    m_database.reset();
}

// Ends every connection of the server, the storage thread's among them,
// while no request is out.
bool ServerRestartTest::restartServer()
{
    // The flush comes first so that no request is under way when the server stops. A step that
    // fails keeps the later ones from running.
    if (!flushStorage() || !m_cluster.stop() || !m_cluster.start()) {
        qWarning() << m_cluster.errorString();
        return false;
    }
    // The test's own connection went as well; it opens again on next use.
    m_database->connection().close();
    return true;
}

int ServerRestartTest::roastedItemsNamed(const QString& name)
{
    // Asks the database over the test's own connection, so the answer does not depend on what the
    // window shows.
    return m_database
        ->value(QStringLiteral("SELECT count(*) FROM items WHERE category = 'Coffee: Roasted' AND "
                               "name = '%1'")
                    .arg(name))
        .toInt();
}

void ServerRestartTest::reportAfterARestart()
{
    // The restart comes before the window exists, so the report's first request is the one that
    // meets the ended connection.
    QVERIFY(restartServer());
    auto* report = new AvailabilityReport;
    m_windows.append(report);
    report->show();
    QTRY_VERIFY(reportText(report).contains("Kenya AA (301)"));
    QVERIFY2(!reportFailure(report)->isVisible(), qPrintable(reportFailure(report)->text()));
}

void ServerRestartTest::officeReadAfterARestart()
{
    QVERIFY(restartServer());
    auto* window = new UpdateInventoryWindow;
    m_windows.append(window);
    window->show();
    auto* coffees = window->findChild<QComboBox*>("coffee");
    QVERIFY(coffees);
    QTRY_VERIFY2(coffees->findText("Kenya AA", Qt::MatchStartsWith) >= 0,
                 qPrintable(statusText(window)));
    QVERIFY2(!button(window, "Reload")->isVisible(), qPrintable(statusText(window)));
}

void ServerRestartTest::officeWriteAfterARestart()
{
    // Here the window is opened and filled before the restart, which makes the write the first
    // request after it.
    auto* window = new RoastedItemsWindow;
    m_windows.append(window);
    window->show();
    QTRY_VERIFY(listed(window, "activeItems").contains("House Blend"));

    QVERIFY(restartServer());
    window->findChild<QLineEdit*>("name")->setText("Morning Roast");
    button(window, "New Item")->click();
    QTRY_COMPARE(statusText(window), QStringLiteral("Morning Roast was created."));
    // Exactly one row: the item was neither lost with the old connection nor stored twice by a
    // repeated attempt.
    QCOMPARE(roastedItemsNamed("Morning Roast"), 1);
}

// The server ends the connection while the count is written: the count
// may have been stored by then, so it is not written again behind the
// operator's back; the window says so, and Save tries again.
void ServerRestartTest::countWhoseConnectionDiesIsStoredOnce()
{
    // A sequence is not rolled back with its transaction, so it still knows of the attempt whose
    // connection died. A counter kept in a table would lose it.
    QVERIFY(m_database->exec(QStringLiteral("CREATE SEQUENCE count_attempts")));
    // The first call draws 1 and ends its own server process; the second draws 2 and lets the row
    // through.
    QVERIFY(m_database->exec(QStringLiteral(
        "CREATE FUNCTION end_first_count() RETURNS trigger AS $$ BEGIN IF "
        "nextval('count_attempts') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END "
        "IF; RETURN NEW; END; $$ LANGUAGE plpgsql")));
    QVERIFY(m_database->exec(QStringLiteral("CREATE TRIGGER end_first_count BEFORE INSERT ON "
                                            "inventory FOR EACH ROW EXECUTE FUNCTION "
                                            "end_first_count()")));
    // A sequence reads 1 both before its first nextval and after it, so 1 means that there was no
    // second attempt.
    const auto attempts = [this] {
        return m_database->value(QStringLiteral("SELECT last_value FROM count_attempts")).toInt();
    };
    const auto counts = [this] {
        return m_database->value(QStringLiteral("SELECT count(*) FROM inventory")).toInt();
    };

    auto* window = new UpdateInventoryWindow;
    m_windows.append(window);
    window->show();
    auto* coffees = window->findChild<QComboBox*>("coffee");
    QTRY_VERIFY(coffees->count() > 0);
    coffees->setCurrentIndex(coffees->findText("Kenya AA", Qt::MatchStartsWith));
    // Index 1 is the unit Lb, as the status text expected at the end shows.
    window->findChild<QComboBox*>("unit")->setCurrentIndex(1);
    window->findChild<QDoubleSpinBox*>()->setValue(70);
    QPushButton* save = button(window, "Save");
    save->click();
    // Save being enabled again marks the end of the attempt, which counts on the click having
    // disabled it.
    QTRY_VERIFY(save->isEnabled());
    QVERIFY2(statusText(window).startsWith("The count was not stored: " + Unreachable),
             qPrintable(statusText(window)));
    QCOMPARE(attempts(), 1);
    // The trigger runs before the insert, so the connection ended with no row stored.
    QCOMPARE(counts(), 0);

    save->click();
    QTRY_VERIFY(save->isEnabled());
    QVERIFY2(statusText(window).startsWith("Counted: 70 Lb of Kenya AA"),
             qPrintable(statusText(window)));
    // The second click is the second attempt, and only this one leaves a row.
    QCOMPARE(attempts(), 2);
    QCOMPARE(counts(), 1);
}

void ServerRestartTest::serverDownSaysWhyAndTriesAgain()
{
    // Nothing may be under way when the server stops, so that the failures below belong to the
    // windows opened afterwards.
    QVERIFY(flushStorage());
    QVERIFY2(m_cluster.stop(), qPrintable(m_cluster.errorString()));

    // The reason is the one of the connect tried for this window: it names
    // where the server was looked for.
    auto* report = new AvailabilityReport;
    m_windows.append(report);
    report->show();
    QLabel* failure = reportFailure(report);
    QTRY_VERIFY(failure->isVisible());
    QVERIFY2(failure->text().contains(Unreachable), qPrintable(failure->text()));
    QVERIFY2(failure->text().contains(m_cluster.socketDirectory()), qPrintable(failure->text()));

    // The office window gives the same reason in its status text and offers Reload, which the
    // report is not asked for here.
    auto* items = new RoastedItemsWindow;
    m_windows.append(items);
    items->show();
    QPushButton* reload = button(items, "Reload");
    QTRY_VERIFY(reload->isVisible());
    QVERIFY2(statusText(items).contains(Unreachable), qPrintable(statusText(items)));
    QVERIFY2(statusText(items).contains(m_cluster.socketDirectory()),
             qPrintable(statusText(items)));

    // Back, the server is found at the first try again.
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.errorString()));
    reload->click();
    QTRY_VERIFY2(listed(items, "activeItems").contains("House Blend"),
                 qPrintable(statusText(items)));
    // A read that succeeds also has to clear the failure text of the one before.
    QCOMPARE(statusText(items), QString());
}

MARVOK_APPLICATION_TEST_MAIN(ServerRestartTest)
#include "tst_serverrestart.moc"
