/*
 * Drives the report windows against a real PostgreSQL test database and reads the results back
 * from their widgets, so the path runs from window through storage request to server and back. Two
 * connections matter: the application's storage connection, which the windows query through, and
 * the test's own, which fills tables, locks them or renames them to hold up or fail those queries.
 * Answers arrive through the event loop, so checks on them poll, while checks on immediate effects
 * don't. The database is shared by the whole run, so a test that changes tables puts them back,
 * and the windows a test leaves open are closed after it.
 */
#include "app/LaunchWindow.h"
#include "batch/Batch.h"
#include "reports/AvailabilityReport.h"
#include "reports/BatchDetailsReport.h"
#include "reports/BatchLogReport.h"
#include "reports/CostReport.h"
#include "reports/DateRangeSelector.h"
#include "reports/InvoicesReport.h"
#include "reports/MarvokReport.h"
#include "reports/RecentProductionReport.h"
#include "reports/ReportRequestRunner.h"
#include "reports/ReportsMenu.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "storage/RequestInfo.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/BatchWindowFixture.h"
#include "support/FileDialogAnswer.h"
#include "support/OfficeFixture.h"
#include "support/ReportFixture.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>

using OfficeFixture::flushStorage;
using OfficeFixture::storage;
using ReportFixture::fileAction;

namespace {

// Titles keep their mnemonic ampersands, so callers compare with "&File" and not "File".
QStringList menuTitles(QMainWindow* window)
{
    QStringList titles;
    for (QAction* action : window->menuBar()->actions()) {
        titles.append(action->text());
    }
    return titles;
}

// Hidden windows are left out, so the result counts what a user would see. The order is whatever
// Qt returns, so callers rely on the count or on windows that are interchangeable.
template<typename Window>
QList<Window*> openWindows()
{
    QList<Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible()) {
            windows.append(window);
        }
    }
    return windows;
}

// Reads the text as displayed, without markup. The window must already hold a MarvokReport, as the
// result of the search is used unchecked; before the answer is in, the text merely lacks the rows,
// which is why callers poll it.
QString reportText(QMainWindow* window)
{
    return window->findChild<MarvokReport*>()->toPlainText();
}

// The statements of the storage connection that the server logged from
// the moment the object was made on: the log is the shared cluster's, into
// which every earlier run and every other test writes, and only this
// test's database logs its statements.
class ServerLog
{
public:
    // Remembers the log's present size as the starting point, so make the object just before the
    // actions whose statements are to be counted.
    ServerLog()
        : m_start(QFileInfo(path()).size())
    {
    }

    // Reads the log afresh on every call, so it can be polled while the server is still writing.
    // The pattern is tried on single lines, so it can't span a statement broken over several.
    QStringList statements(const QString& pattern) const
    {
        QFile log(path());
        if (!log.open(QIODevice::ReadOnly) || !log.seek(m_start)) {
            // An unreadable log yields one entry instead of none, so a test that expects no
            // statements fails rather than passing for want of evidence.
            return {QStringLiteral("(no server log)")};
        }
        QStringList lines;
        const QRegularExpression wanted(pattern);
        for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
            // Qt's PostgreSQL driver runs a prepared query as EXECUTE with the bound values
            // written out, so these are the lines that show which dates or day counts were asked
            // for. The PREPARE line has placeholders instead.
            if (line.contains(QLatin1String("EXECUTE")) && wanted.match(line).hasMatch()) {
                lines.append(line);
            }
        }
        return lines;
    }

private:
    static QString path()
    {
        return qEnvironmentVariable("MARVOK_TEST_SCRATCH") + QStringLiteral("/cluster/server.log");
    }

    // Offset in bytes into the log; what lies before it is never read.
    qint64 m_start;
};

} // namespace

// Qt Test runs the private slots as tests in the order declared, with initTestCase first, cleanup
// after each test, even a failed one, and cleanupTestCase last. The helpers further down are not
// slots, so they aren't run as tests.
class ReportWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void menusHoldTheReports();
    void everyEntryOpensANewWindow();
    void batchLogLinksOpenDetails();
    void detailsActionsWaitForTheProfile();
    void detailsOfALinkWithoutABatchSaySo_data();
    void detailsOfALinkWithoutABatchSaySo();
    void saveProfileWritesTheStoredBytes();
    void saveProfileSaysWhenItFails();
    void loadAsRoastingPlanGivesTheRoasterTheProfile();
    void loadAsRoastingPlanSaysWhatWasNotRead();
    void rangeChangesDuringAQueryWaitForIt();
    void daysChangesDuringAQueryWaitForIt();
    void presentationChangesNeedNoQuery();
    void aWindowClosedBeforeItsAnswerReleasesItsRequest();
    void everyReportPrints();
    void aFailedPrintSaysSo();
    void aFirstWindowFitsItsReport();
    void aReportThatCannotBeReadSaysSo();

private:
    // Holds back other sessions' reads of roasting_log until unlockBatches(), which makes the time
    // between a request and its answer as long as a test needs.
    void lockBatches();
    // Whether a statement of the storage connection waits for the lock.
    bool aStatementWaitsForTheBatches();
    void unlockBatches();

    // The test's own connection, apart from the one the windows use. That separation is what lets
    // it hold a lock the windows have to wait for.
    std::unique_ptr<TestDatabase> m_database;
    // Receives saved profiles and PDF files, and is removed along with the test object.
    QTemporaryDir m_files;
};

void ReportWindowsTest::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    QVERIFY2(ReportFixture::populate(*m_database), qPrintable(m_database->errorString()));
    // Every statement of the storage connection goes to the server's log,
    // where the in-flight tests count them.
    QVERIFY2(m_database->exec(QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'")
                                  .arg(m_database->databaseName())),
             qPrintable(m_database->errorString()));
    // Today's production, by the server's date that Recent Production
    // counts from; and a batch at the start of the day the Batch Log opens
    // on, by this machine's date, and of the day after, for a run that
    // passes midnight. Those two weigh nothing, so they count in no
    // production.
    const QDate today = QDate::currentDate();
    // All three rows lie one second past midnight, a time the tests look for as "00:00:01.000" and
    // can tell from the fixture's batch at 00:00:00.000. The server's date and this machine's are
    // usually the same, so two rows can share a time; they differ in machine, 3 against 4.
    QVERIFY2(m_database->exec(
                 QStringLiteral("INSERT INTO roasting_log (time, roasted_id, roasted_quantity, "
                                "unroasted_total_quantity, transaction_type, machine) VALUES "
                                "(current_date + time '00:00:01', 401, 40, 50, 'ROAST', 3), "
                                "('%1 00:00:01', 401, 0, 0, 'ROAST', 4), "
                                "('%2 00:00:01', 401, 0, 0, 'ROAST', 4)")
                     .arg(today.toString(Qt::ISODate), today.addDays(1).toString(Qt::ISODate))),
             qPrintable(m_database->errorString()));
    // PostgreSQL applies a database's settings to sessions that start after the change, so the
    // reset has to stay below the ALTER DATABASE for the statements to be logged.
    storage()->sendReset();
    QVERIFY(flushStorage());
}

void ReportWindowsTest::cleanup()
{
    // The list is a copy, so closing windows while walking it doesn't disturb the loop. Windows
    // that a test opened indirectly, through a menu or a link, are caught here too.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget)) {
            widget->close();
        }
    }
    QTest::qWait(0);
    // Deferred deletions wait for an event loop to return to, and a test function isn't run from
    // one that would serve them, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Answers still on their way to closed windows come in here, before the next test starts; the
    // second delivery below takes the objects whose deletion was posted meanwhile.
    QVERIFY(flushStorage());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ReportWindowsTest::cleanupTestCase()
{
    // The storage queue is emptied first, so no request is still under way when the database
    // object goes.
    QVERIFY(flushStorage());
    m_database.reset();
}

void ReportWindowsTest::lockBatches()
{
    // The lock lasts as long as its transaction, so without BEGIN it would be gone as soon as the
    // statement ended.
    QVERIFY(m_database->exec(QStringLiteral("BEGIN")));
    // ACCESS EXCLUSIVE is the one mode that conflicts with a plain SELECT; a weaker lock would let
    // the reports read on. The session that holds it isn't blocked by it.
    QVERIFY(m_database->exec(QStringLiteral("LOCK TABLE roasting_log IN ACCESS EXCLUSIVE MODE")));
}

bool ReportWindowsTest::aStatementWaitsForTheBatches()
{
    // pg_locks covers the whole cluster, and a relation's number is unique only within its
    // database, so the query names both. It reads catalogs and not the locked table itself, so it
    // can run while the lock is held.
    return m_database
               ->value(QStringLiteral(
                   "SELECT count(*) FROM pg_locks WHERE NOT granted AND relation = "
                   "'roasting_log'::regclass AND database = (SELECT oid FROM pg_database WHERE "
                   "datname = current_database())"))
               .toInt()
        > 0;
}

void ReportWindowsTest::unlockBatches()
{
    // Ending the transaction releases the lock, and the waiting statements go on at once.
    QVERIFY(m_database->exec(QStringLiteral("COMMIT")));
}

void ReportWindowsTest::menusHoldTheReports()
{
    ReportsMenu menu;
    QStringList entries;
    // The order is compared as well as the texts; everyEntryOpensANewWindow picks its entries by
    // position.
    for (QAction* action : menu.actions()) {
        entries.append(action->text());
    }
    QCOMPARE(menu.title(), QStringLiteral("Reports"));
    QCOMPARE(entries,
             (QStringList{"Recent Production", "Batch Log", "Inventory and Availability",
                          "Invoices", "Cost of Green Coffee for Roasted Coffee"}));

    auto* launcher = new LaunchWindow;
    launcher->show();
    QCOMPARE(menuTitles(launcher), (QStringList{"&File", "Reports", "&Settings"}));
    // The button is found by its text, so a changed label shows up as no roasting window in the
    // count below.
    for (QPushButton* button : launcher->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Roast Coffee")) {
            button->click();
        }
    }
    const QList<RoastingWindow*> roasting = openWindows<RoastingWindow>();
    QCOMPARE(roasting.size(), 1);
    QCOMPARE(menuTitles(roasting.first()),
             (QStringList{"&File", "&Batch", "&Tools", "Reports", "&Settings"}));

    auto* log = new BatchLogReport;
    QCOMPARE(menuTitles(log), (QStringList{"&File", "Reports"}));
    auto* production = new RecentProductionReport;
    QCOMPARE(menuTitles(production), (QStringList{"&File", "&Settings", "Reports"}));
    auto* details = new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T00:00:00.000"));
    QCOMPARE(menuTitles(details), QStringList{"&File"});
    QStringList fileEntries;
    // The first menu is File, as just checked. A separator has no text of its own, so a dash marks
    // its place in the comparison.
    for (QAction* action : details->menuBar()->actions().first()->menu()->actions()) {
        fileEntries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QCOMPARE(fileEntries, (QStringList{"&Save Profile", "&Print", "-", "&Quit"}));
    // The pointers have three different types, so the list has to name their common base.
    for (QMainWindow* window : std::initializer_list<QMainWindow*>{log, production, details}) {
        window->show();
    }
}

void ReportWindowsTest::everyEntryOpensANewWindow()
{
    ReportsMenu menu;
    const QList<QAction*> entries = menu.actions();
    // The same entry twice must give two windows: the second trigger may not just raise the first
    // one.
    entries.at(1)->trigger();
    entries.at(1)->trigger();
    QCOMPARE(openWindows<BatchLogReport>().size(), 2);
    entries.at(0)->trigger();
    entries.at(2)->trigger();
    entries.at(3)->trigger();
    entries.at(4)->trigger();
    // value(0) gives null for an empty list where first() would be invalid, so a window that did
    // not open is reported below by its title.
    const QList<std::pair<QMainWindow*, QString>> expected{
        {openWindows<RecentProductionReport>().value(0), "Recent Production - Marvok"},
        {openWindows<AvailabilityReport>().value(0), "Inventory and Availability Report - Marvok"},
        {openWindows<InvoicesReport>().value(0), "Invoices Report - Marvok"},
        {openWindows<CostReport>().value(0), "Cost of Green Coffee for Roasted Coffee - Marvok"},
    };
    for (const auto& [window, title] : expected) {
        QVERIFY2(window, qPrintable(title));
        QCOMPARE(window->windowTitle(), title);
    }
    // Each shows its own report once its answer is in.
    QTRY_VERIFY(reportText(expected.at(0).first).contains("House Blend"));
    // Positions follow the list above and not the menu: 1 is the inventory, 2 the invoices, 3 the
    // cost report.
    QTRY_VERIFY(reportText(expected.at(1).first).contains("Kenya AA (301)"));
    QTRY_VERIFY(reportText(expected.at(3).first).contains("House Blend"));
    QTRY_VERIFY(reportText(expected.at(2).first).contains("Invoice"));
}

void ReportWindowsTest::batchLogLinksOpenDetails()
{
    auto* log = new BatchLogReport;
    log->show();
    // Today's batch on opening.
    QTRY_VERIFY(reportText(log).contains("00:00:01.000"));
    // Both ends are the same day, and the range includes its last day, so the batches of 5 March
    // are shown and no others.
    log->findChild<DateRangeSelector*>()->setRange(QDate(2024, 3, 5), QDate(2024, 3, 5));
    QTRY_VERIFY(reportText(log).contains("2024-03-05 00:00:00.000"));
    QVERIFY(!reportText(log).contains("00:00:01.000"));

    auto* view = log->findChild<MarvokReport*>();
    const QUrl link(QStringLiteral("marvok:/batchDetails/3/2024-03-05T00:00:00.000"));
    // Stands in for a click on the link. Two clicks on one link open two windows, so details are
    // not shared between them.
    emit view->anchorClicked(link);
    emit view->anchorClicked(link);
    const QList<BatchDetailsReport*> details = openWindows<BatchDetailsReport>();
    QCOMPARE(details.size(), 2);
    QTRY_VERIFY(reportText(details.first()).contains("Kenya AA (301)"));
    // The angle brackets come back as text, which shows that the notes were escaped when the
    // report's HTML was built; unescaped, they would be taken for a tag and vanish.
    QVERIFY(reportText(details.first()).contains("Third <line>"));
    QCOMPARE(details.first()->windowTitle(), QStringLiteral("Batch Details - Marvok"));
}

void ReportWindowsTest::detailsActionsWaitForTheProfile()
{
    // The lock comes before the window, so the window's query can't be answered before the
    // disabled state has been looked at.
    lockBatches();
    auto* details = new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T00:00:00.000"));
    details->show();
    auto* load = details->findChild<QPushButton*>();
    QAction* save = fileAction(details, "&Save Profile");
    // Without this wait the checks below could run before the query had even reached the server.
    QTRY_VERIFY(aStatementWaitsForTheBatches());
    QVERIFY(!load->isEnabled());
    QVERIFY(!save->isEnabled());
    unlockBatches();
    QTRY_VERIFY(load->isEnabled());
    // Needs no polling: saving and loading become available together.
    QVERIFY(save->isEnabled());

    // A batch without a stored profile never offers one.
    auto* empty = new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T10:20:30.000"));
    empty->show();
    // The report's text shows that the answer is in. Checked earlier, the button would be disabled
    // in any case and prove nothing.
    QTRY_VERIFY(reportText(empty).contains("Ethiopia"));
    QVERIFY(!empty->findChild<QPushButton*>()->isEnabled());
    QVERIFY(!fileAction(empty, "&Save Profile")->isEnabled());
}

void ReportWindowsTest::detailsOfALinkWithoutABatchSaySo_data()
{
    QTest::addColumn<QString>("link");
    // One millisecond from the batch that the other tests open, so a match that rounded the time
    // to seconds would be caught.
    QTest::newRow("a millisecond off") << "marvok:/batchDetails/3/2024-03-05T00:00:00.001";
    QTest::newRow("another roaster") << "marvok:/batchDetails/4/2024-03-05T00:00:00.000";
    // The path ends after the machine, so there is no time to look a batch up by.
    QTest::newRow("no time") << "marvok:/batchDetails/3";
}

void ReportWindowsTest::detailsOfALinkWithoutABatchSaySo()
{
    QFETCH(QString, link);
    auto* details = new BatchDetailsReport(QUrl(link));
    details->show();
    auto* status = details->findChild<QLabel*>(QStringLiteral("profileStatus"));
    // The label stays empty until the lookup has been answered, so waiting for text also waits for
    // the answer.
    QTRY_VERIFY(!status->text().isEmpty());
    QCOMPARE(status->text(), QStringLiteral("No saved batch matches the link %1.").arg(link));
    // Finding no batch is an answer, not a failed read, so the label for database failures stays
    // hidden.
    QVERIFY(!details->findChild<QLabel*>(QStringLiteral("reportFailure"))->isVisible());

    // A link that names a batch says nothing of the kind.
    auto* found = new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T10:20:30.000"));
    found->show();
    QTRY_VERIFY(reportText(found).contains("Ethiopia"));
    QVERIFY(found->findChild<QLabel*>(QStringLiteral("profileStatus"))->text().isEmpty());
}

void ReportWindowsTest::saveProfileWritesTheStoredBytes()
{
    auto* details = new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T00:00:00.000"));
    details->show();
    QAction* save = fileAction(details, "&Save Profile");
    QTRY_VERIFY(save->isEnabled());
    const QString fileName = m_files.filePath(QStringLiteral("saved.xml"));
    // The answer is set up before the trigger, since the dialog opens and the file is written
    // within trigger(); the test reads the file straight afterwards.
    answerFileDialog(fileName);
    save->trigger();
    QFile saved(fileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a change of line endings or encoding on the way to disk would
    // show.
    QCOMPARE(saved.readAll(), ReportFixture::profile());
    QVERIFY(details->findChild<QLabel*>(QStringLiteral("profileStatus"))
                ->text()
                .contains(QLatin1String("saved")));
}

void ReportWindowsTest::saveProfileSaysWhenItFails()
{
    auto* details = new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T00:00:00.000"));
    details->show();
    QAction* save = fileAction(details, "&Save Profile");
    QTRY_VERIFY(save->isEnabled());
    // Not even root may create a file there.
    answerFileDialog(QStringLiteral("/proc/marvok-profile.xml"));
    save->trigger();
    // The failure is reported within trigger() too, so the label is read without waiting.
    const QString status = details->findChild<QLabel*>(QStringLiteral("profileStatus"))->text();
    QVERIFY2(status.contains(QLatin1String("could not be saved")), qPrintable(status));
    QVERIFY(!QFile::exists(QStringLiteral("/proc/marvok-profile.xml")));
}

void ReportWindowsTest::loadAsRoastingPlanGivesTheRoasterTheProfile()
{
    BatchWindowFixture::writeRoasterSettings();
    // The QPointer turns null when the roaster is destroyed, which the end of the test waits for.
    QPointer<Roaster> roaster = new Roaster(QLatin1String(BatchWindowFixture::RoasterKey));
    auto user = std::make_unique<QObject>();
    // A second user beside the roasting window. The roaster is expected to go once both are gone,
    // not when the window alone closes.
    roaster->addUser(user.get());

    auto* details = new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T00:00:00.000"));
    details->show();
    auto* load = details->findChild<QPushButton*>();
    QTRY_VERIFY(load->isEnabled());
    // No roasting window: nothing happens.
    load->click();

    auto* window = new RoastingWindow(roaster);
    window->show();
    // The same click as before, now with a roasting window open to receive the profile.
    load->click();
    QCOMPARE(roaster->windowTitle(), QStringLiteral("Kenya roast.xml"));
    // The title could be set without the data, so a temperature reading from the stored profile is
    // looked for as well.
    QVERIFY(roaster->getReferenceBatch()->serialize().contains(
        "<temperature series=\"Bean\">380</temperature>"));
    // Closing only asks for the window's deletion; it has to be delivered before the last user is
    // dropped, so that nothing else still uses the roaster.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    user.reset();
    QTRY_VERIFY(roaster.isNull());
}

void ReportWindowsTest::loadAsRoastingPlanSaysWhatWasNotRead()
{
    // A batch whose stored profile was cut off, there for this test only.
    struct StoredForThisTest
    {
        TestDatabase& database;
        // Runs on every way out of the test, including the early return of a failed QVERIFY, so
        // the extra batch can't turn up in later tests. The batch goes before the file it names.
        ~StoredForThisTest()
        {
            database.exec(
                QStringLiteral("DELETE FROM roasting_log WHERE time = '2024-03-08 08:00'"));
            database.exec(QStringLiteral("DELETE FROM files WHERE id = 9002"));
        }
    } stored{*m_database};
    const QByteArray whole = ReportFixture::profile();
    QSqlQuery file(m_database->connection());
    file.prepare(QStringLiteral("INSERT INTO files (id, name, type, file) VALUES "
                                "(9002, 'Cut roast.xml', 'profile', :file)"));
    // Keeps what comes before the six-minute mark, so the XML breaks off with elements still open.
    // Binding the value spares the profile's own quotes from being escaped.
    file.bindValue(QStringLiteral(":file"), whole.left(whole.indexOf("<time>06:00.000</time>")));
    QVERIFY2(file.exec(), qPrintable(file.lastError().text()));
    QVERIFY2(m_database->exec(QStringLiteral(
                 "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, "
                 "unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, "
                 "machine, duration, approval, files) VALUES ('2024-03-08 08:00', '{301}', "
                 "'{10}', 10, 401, 8.5, 'ROAST', 3, '00:12:00', true, '{9002}')")),
             qPrintable(m_database->errorString()));

    BatchWindowFixture::writeRoasterSettings();
    QPointer<Roaster> roaster = new Roaster(QLatin1String(BatchWindowFixture::RoasterKey));
    auto user = std::make_unique<QObject>();
    roaster->addUser(user.get());
    // Opened before the click, since loading a plan does nothing without a roasting window.
    auto* window = new RoastingWindow(roaster);
    window->show();
    auto* details = new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-08T08:00:00.000"));
    details->show();
    auto* load = details->findChild<QPushButton*>();
    QTRY_VERIFY(load->isEnabled());
    load->click();
    QCOMPARE(details->findChild<QLabel*>(QStringLiteral("profileStatus"))->text(),
             QStringLiteral("\"Cut roast.xml\" was read only in part: it ends early, at line "
                            "1447, column 12."));
    // What could be read is still used: the plan gets its name and its readings up to the cut.
    QCOMPARE(roaster->windowTitle(), QStringLiteral("Cut roast.xml"));
    // In milliseconds: the last reading before the cut at 06:00 is at 05:59, that is 359 seconds
    // or 359000.
    QCOMPARE(roaster->getReferenceBatch()->untranslatedMaxTime(), qint64(359000));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    user.reset();
    QTRY_VERIFY(roaster.isNull());
}

void ReportWindowsTest::rangeChangesDuringAQueryWaitForIt()
{
    auto* log = new BatchLogReport;
    log->show();
    // The opening query must be answered first; otherwise it would be the one in flight, and the
    // first range would have to wait as well.
    QTRY_VERIFY(reportText(log).contains("00:00:01.000"));
    auto* range = log->findChild<DateRangeSelector*>();
    auto* runner = log->findChild<ReportRequestRunner*>();
    const ServerLog serverLog;
    lockBatches();
    // Goes out at once and is held by the lock. The next two changes arrive while it waits, and
    // the later one replaces the earlier.
    range->setRange(QDate(2031, 1, 1), QDate(2031, 1, 31));
    range->setRange(QDate(2032, 1, 1), QDate(2032, 1, 31));
    range->setRange(QDate(2033, 1, 1), QDate(2033, 1, 31));
    QTRY_VERIFY(aStatementWaitsForTheBatches());
    unlockBatches();
    // Two sendings, each of which reads the newest rows of its range and
    // then the whole range: the first range and the last, never the one
    // between. Once the second has been answered, with nothing left in
    // flight, anything it set off is served before a request sent then.
    const QString pattern = QStringLiteral("'203[123]-01-01'");
    // Two ranges sent, two statements for each, makes four.
    QTRY_COMPARE(serverLog.statements(pattern).size(), 4);
    QTRY_VERIFY(!runner->inFlight());
    QVERIFY(flushStorage());
    // Read again after the flush, because a fifth statement could have been logged after the count
    // first reached four.
    const QStringList statements = serverLog.statements(pattern);
    QCOMPARE(statements.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The end bound is the day after the last day chosen: 31 January is sent as 1 February.
        // The first two lines belong to the first range and the other two to the last.
        QVERIFY2(statements.at(i).contains(i < 2 ? "'2031-01-01', '2031-02-01'"
                                                 : "'2033-01-01', '2033-02-01'"),
                 qPrintable(statements.at(i)));
    }
}

void ReportWindowsTest::daysChangesDuringAQueryWaitForIt()
{
    auto* production = new RecentProductionReport;
    production->show();
    QTRY_VERIFY(reportText(production).contains("House Blend"));
    // The first spin box sets how many days are read from the database; the second, used in the
    // next test, sets how many days the figures are scaled to.
    QSpinBox* days = production->findChildren<QSpinBox*>().first();
    auto* runner = production->findChild<ReportRequestRunner*>();
    const ServerLog serverLog;
    lockBatches();
    days->setValue(4321);
    days->setValue(4322);
    days->setValue(4323);
    QTRY_VERIFY(aStatementWaitsForTheBatches());
    unlockBatches();
    // Matches a day count standing alone in the argument list. The three unusual values can't be
    // mistaken for the report's opening query.
    const QString pattern = QStringLiteral("\\(432[123]\\)");
    // This report takes one statement for each sending, so two are expected: 4321, already under
    // way, and 4323, the last value set. 4322 is never sent.
    QTRY_COMPARE(serverLog.statements(pattern).size(), 2);
    QTRY_VERIFY(!runner->inFlight());
    QVERIFY(flushStorage());
    const QStringList statements = serverLog.statements(pattern);
    QCOMPARE(statements.size(), 2);
    QVERIFY(statements.at(0).contains("(4321)"));
    QVERIFY(statements.at(1).contains("(4323)"));
}

void ReportWindowsTest::presentationChangesNeedNoQuery()
{
    auto* production = new RecentProductionReport;
    production->show();
    // Today's 40 lb of House Blend over 28 days, scaled to a week.
    QTRY_VERIFY(reportText(production).contains("House Blend\n10"));
    const ServerLog serverLog;
    // 40 lb over 28 days is 10 for 7 days and 20 for 14. The new figure is checked without
    // waiting, so it has to come from rows already read.
    production->findChildren<QSpinBox*>().at(1)->setValue(14);
    QVERIFY(reportText(production).contains("House Blend\n20"));
    QAction* kilograms = nullptr;
    for (QAction* action : production->findChildren<QAction*>()) {
        kilograms = action->text() == QLatin1String("Kilograms") ? action : kilograms;
    }
    kilograms->trigger();
    // 20 lb times 0.45359237 is 9.0718474 kg, shown to six significant digits as 9.07185.
    QVERIFY(reportText(production).contains("House Blend\n9.07185"));
    // A query set off by mistake would be served by the end of the flush, so it is in the log
    // before the log is read.
    QVERIFY(flushStorage());
    // Matches a line that names the quantity column or ends in a lone number in parentheses, the
    // form in which the day count is sent.
    QCOMPARE(serverLog.statements("roasted_quantity|\\(\\d+\\)$"), QStringList());
}

void ReportWindowsTest::aWindowClosedBeforeItsAnswerReleasesItsRequest()
{
    lockBatches();
    auto* log = new BatchLogReport;
    log->show();
    // The request exists as soon as the window is shown. It is watched through a QPointer, since
    // the window that leads to it is about to be deleted.
    QPointer<RequestInfo> request = log->findChild<ReportRequestRunner*>()->request();
    QVERIFY(request);
    QTRY_VERIFY(aStatementWaitsForTheBatches());
    log->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The request has to outlive its window while the server still works on it; only the answer
    // may release it, as checked after the unlock.
    QVERIFY(request);
    unlockBatches();
    QTRY_VERIFY(request.isNull());
}

void ReportWindowsTest::everyReportPrints()
{
    QList<ReportWindow*> windows{
        new BatchLogReport,
        new AvailabilityReport,
        new CostReport,
        new InvoicesReport,
        new RecentProductionReport,
        new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T00:00:00.000"))};
    for (ReportWindow* window : windows) {
        window->show();
        auto* view = window->findChild<MarvokReport*>();
        // A little text is enough to show that the view has been filled; an empty view would print
        // without testing much.
        QTRY_VERIFY(view->toPlainText().size() > 20);
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The settings key differs from window to window, so each PDF gets a file of its own.
        const QString pdf = m_files.filePath(window->windowSettingsKey() + ".pdf");
        printer->setOutputFileName(pdf);
        // Set up before printing starts, so the signal can't be missed. The printer is moved into
        // the view, which keeps it for as long as the background work needs it.
        QSignalSpy printed(view, &MarvokReport::printed);
        view->printTo(std::move(printer));
        // The window says so while the report prints in the background.
        auto* status = window->findChild<QLabel*>(QStringLiteral("printStatus"));
        // Checked before control returns to the event loop, so the end of printing can't have
        // hidden the label yet.
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("Printing..."));
        QVERIFY(printed.wait());
        QCOMPARE(printed.first().first().toBool(), true);
        QVERIFY(!status->isVisible());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        QVERIFY2(contents.startsWith("%PDF"), qPrintable(pdf));
        // The line break after the name keeps the page tree's "/Type /Pages" out of the count, so
        // this counts single pages and expects one.
        QCOMPARE(contents.count("/Type /Page\n"), 1);
    }
}

void ReportWindowsTest::aFailedPrintSaysSo()
{
    auto* window = new InvoicesReport;
    window->show();
    auto* view = window->findChild<MarvokReport*>();
    QTRY_VERIFY(view->toPlainText().size() > 20);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // Neither folder exists and the PDF writer creates none, so the output can't be opened.
    printer->setOutputFileName(m_files.filePath(QStringLiteral("missing/folder/report.pdf")));
    QSignalSpy printed(view, &MarvokReport::printed);
    view->printTo(std::move(printer));
    QVERIFY(printed.wait());
    QCOMPARE(printed.first().first().toBool(), false);
    auto* status = window->findChild<QLabel*>(QStringLiteral("printStatus"));
    // After a success the label is hidden; after a failure it stays, with the reason for it.
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("The report could not be printed."));
}

void ReportWindowsTest::aFirstWindowFitsItsReport()
{
    auto* log = new BatchLogReport;
    // Chosen before the window is shown, so the rows measured below include the blend with the
    // long, escaped name.
    log->findChild<DateRangeSelector*>()->setNamedRange(20);
    const QList<std::pair<ReportWindow*, QString>> windows{
        {log, "Espresso &lt;Dark&gt;"},
        {new AvailabilityReport, "Ethiopia"},
        {new BatchDetailsReport(QUrl("marvok:/batchDetails/3/2024-03-05T10:20:30.000")),
         "Ethiopia"}};
    for (const auto& [window, shown] : windows) {
        // A window opened for the first time, as on a new desk: no stored geometry.
        QSettings().remove(window->windowSettingsKey());
        window->show();
        // Sizes are final only once the window is on screen; measured earlier, the viewport could
        // still have its default width.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* view = window->findChild<MarvokReport*>();
        // The HTML source is searched here, so the blend's angle brackets appear as entities,
        // unlike in reportText().
        QTRY_VERIFY(view->toHtml().contains(shown));
        // The width the report takes when nothing makes it wrap: a narrower
        // view breaks the column headings in the middle of their words.
        std::unique_ptr<QTextDocument> unwrapped(view->document()->clone());
        // Far wider than any report, so no line wraps and idealWidth() gives the natural width.
        // The work is done on a clone, as setting the width on the view's own document would
        // change its layout.
        unwrapped->setTextWidth(100000);
        // Compared with the viewport and not the window, since frame and scroll bar take their
        // share of the window's width.
        QVERIFY2(unwrapped->idealWidth() <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 wide in a view of %3")
                                .arg(window->windowSettingsKey())
                                .arg(unwrapped->idealWidth())
                                .arg(view->viewport()->width())));
    }
}

void ReportWindowsTest::aReportThatCannotBeReadSaysSo()
{
    // Tables the statements cannot find stand in for a database that
    // fails them.
    QVERIFY(m_database->exec(QStringLiteral("ALTER TABLE items RENAME TO items_away")));
    // Both tables are renamed before the windows are made, so their first queries already fail.
    QVERIFY(m_database->exec(QStringLiteral("ALTER TABLE invoices RENAME TO invoices_away")));
    auto* inventory = new AvailabilityReport;
    auto* invoices = new InvoicesReport;
    for (ReportWindow* window : std::initializer_list<ReportWindow*>{inventory, invoices}) {
        window->show();
        auto* failure = window->findChild<QLabel*>(QStringLiteral("reportFailure"));
        QVERIFY(failure);
        QTRY_VERIFY2(failure->isVisible(), qPrintable(window->windowTitle()));
        // With the database's reason after it.
        const QLatin1String saying("The report could not be read from the database: ");
        // More than five characters must follow the fixed sentence, so an empty or token reason
        // from the database doesn't pass.
        QVERIFY2(failure->text().startsWith(saying) && failure->text().size() > saying.size() + 5,
                 qPrintable(failure->text()));
    }
    // The headings still stand, over no rows.
    QVERIFY(reportText(inventory).contains("Totals:"));
    // Restored before anything else is asked, since the second half of the test needs the tables
    // under their own names.
    QVERIFY(m_database->exec(QStringLiteral("ALTER TABLE items_away RENAME TO items")));
    QVERIFY(m_database->exec(QStringLiteral("ALTER TABLE invoices_away RENAME TO invoices")));

    // Asked again, the report comes and the failure goes.
    invoices->findChild<DateRangeSelector*>()->setNamedRange(20);
    QTRY_VERIFY(reportText(invoices).contains("INV-2"));
    QVERIFY(!invoices->findChild<QLabel*>(QStringLiteral("reportFailure"))->isVisible());
    auto* again = new AvailabilityReport;
    again->show();
    QTRY_VERIFY(reportText(again).contains("Kenya AA (301)"));
    QVERIFY(!again->findChild<QLabel*>(QStringLiteral("reportFailure"))->isVisible());
}

// Q_OBJECT in a .cpp file needs its generated code included by hand, which is why the .moc file
// follows and must come after the class.
MARVOK_APPLICATION_TEST_MAIN(ReportWindowsTest)
#include "tst_reportwindows.moc"
