/*
 * Takes a private PostgreSQL server away under open batch windows and brings it back, checking
 * that typed input survives, that the coffees load again and that failures are told to the user.
 * init() builds the cluster, the database, the storage connection and the roaster afresh for each
 * function, and cleanup() takes them down in the opposite order. Each function closes the test's
 * own connection before it stops the server. Storage work runs on another thread, so the functions
 * wait on what the window shows, such as its message or the number of entries in its chooser, to
 * learn that an attempt has ended.
 */
#include "app/Application.h"
#include "roasting/GreenSelectionModel.h"
#include "roasting/NewBatchDataLoader.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/BatchWindowFixture.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "widgets/NumericEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

#include <memory>

using namespace BatchWindowFixture;

// Stops its own database server, so it runs on a private cluster.
class NewBatchWindowOutageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveSurvivesTheDatabaseGoingAway();
    void coffeesLoadOnceTheDatabaseIsBack();
    void failedPlanLoadIsSaid();

private:
    // Members are destroyed in reverse order, so even without cleanup() the user would go before
    // the database and the database before its cluster.
    std::unique_ptr<TestCluster> m_cluster;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<QObject> m_roasterUser;
    QPointer<Roaster> m_roaster;
};

// A cluster of the test's own with the batch window's rows, the storage
// thread connected to it, and a roaster to save with.
void NewBatchWindowOutageTest::init()
{
    m_cluster = std::make_unique<TestCluster>();
    QVERIFY2(m_cluster->start(), qPrintable(m_cluster->errorString()));
    m_database =
        std::make_unique<TestDatabase>(m_cluster->socketDirectory(), m_cluster->superUser());
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    QVERIFY2(populate(*m_database), qPrintable(m_database->errorString()));
    // Sent after the rows are in place, so that a connection made because of it finds them.
    qobject_cast<Application*>(QCoreApplication::instance())->getStorageInterface()->sendReset();
    writeRoasterSettings();
    m_roasterUser = std::make_unique<QObject>();
    // m_roaster does not own the roaster. The registered user keeps it alive, and the pointer
    // turns null when the roaster deletes itself.
    m_roaster = new Roaster(QLatin1String(RoasterKey));
    m_roaster->addUser(m_roasterUser.get());
}

void NewBatchWindowOutageTest::cleanup()
{
    // Deleting the last user deletes the roaster too, so nothing of it is left when the database
    // and then the server go.
    m_roasterUser.reset();
    m_database.reset();
    m_cluster.reset();
}

void NewBatchWindowOutageTest::saveSurvivesTheDatabaseGoingAway()
{
    QPointer<NewBatchWindow> window = new NewBatchWindow;
    window->setRoaster(m_roaster);
    window->show();
    // A chooser without coffees still has one entry, so a count of four shows that the load has
    // arrived.
    QTRY_COMPARE_WITH_TIMEOUT(itemChooser(window)->count(), 4, 20000);
    QVERIFY(chooseItem(window, "House Blend"));
    clickButton(window, "No Profile");
    const QString timestamp("2026-03-01 07:30:00.000");
    window->setTimestamp(timestamp);
    // 3720000 ms are 62 minutes, which the saved row must show as 01:02:00.
    window->setBatchData(makeBatch(3720000, window));
    // The plan itself asks for 5 here; 6 tells the typed weight from one that was filled in again.
    setGreenWeight(window, 1, "6");
    setRoastedWeight(window, "13.5");
    window->findChild<QTextEdit*>()->setPlainText("Roasted during the outage");
    setChecked(window, "Save as Plan", true);

    // The connection is used again after the restart, and one left open across the stop would be
    // dead by then.
    m_database->connection().close();
    QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->errorString()));
    QPushButton* save = pushButton(window, "Save");
    save->click();
    // The click returns while the save is still under way. The disabled button bars a second save,
    // and its coming back marks the end of the attempt.
    QVERIFY(!save->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 60000);

    // Nothing typed is lost.
    QVERIFY(!window.isNull());
    QVERIFY(window->isVisible());
    QVERIFY(labelText(window, "message").startsWith("The batch was not saved"));
    QCOMPARE(itemChooser(window)->currentText(), QString("House Blend"));
    auto* green = qobject_cast<GreenSelectionModel*>(window->findChild<QTableView*>()->model());
    QCOMPARE(green->selectionData(), (QMap<int, double>{{Kenya, 10}, {Brazil, 6}}));
    QCOMPARE(window->findChild<NumericEdit*>("roastedWeight")->text(), QString("13.5"));
    QCOMPARE(window->findChild<QTextEdit*>()->toPlainText(), QString("Roasted during the outage"));
    QCOMPARE(window->timestamp(), timestamp);

    QVERIFY2(m_cluster->start(), qPrintable(m_cluster->errorString()));
    // Nothing is entered again: the second click has to save what the window kept. The window
    // deletes itself once the batch is stored, which the null pointer shows.
    save->click();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 60000);

    // Exactly one row: the failed attempt must leave none behind, and the repeated one must not
    // add two.
    QCOMPARE(
        m_database
            ->value(QString("SELECT count(*) FROM roasting_log WHERE time = '%1'").arg(timestamp))
            .toInt(),
        1);
    // concat_ws skips nulls, so a column left empty would shorten the string and fail the
    // comparison.
    QCOMPARE(m_database
                 ->value(QString("SELECT concat_ws('|', unroasted_id::text, "
                                 "unroasted_quantity::text, roasted_quantity, annotation, "
                                 "duration::text) FROM roasting_log WHERE time = '%1'")
                             .arg(timestamp))
                 .toString(),
             QString("{101,102}|{10,6}|13.5|Roasted during the outage|01:02:00"));
    QCOMPARE(
        m_database
            ->value(
                QString("SELECT count(*) FROM files WHERE name = '%1 House Blend'").arg(timestamp))
            .toInt(),
        1);
    QCOMPARE(
        m_database
            ->value(QString("SELECT count(*) FROM item_files WHERE time = '%1'").arg(timestamp))
            .toInt(),
        1);
    QCOMPARE(m_database->value("SELECT quantity FROM items WHERE id = 102").toDouble(), 60.0);
}

void NewBatchWindowOutageTest::coffeesLoadOnceTheDatabaseIsBack()
{
    // The server is down before the windows exist, so their very first load fails.
    m_database->connection().close();
    QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->errorString()));

    const auto openWindow = [this] {
        auto* window = new NewBatchWindow;
        window->setRoaster(m_roaster);
        window->show();
        return QPointer<NewBatchWindow>(window);
    };
    const QString failed("The coffees could not be loaded from the database");
    // One window reloads when asked, the other by itself.
    QPointer<NewBatchWindow> asked = openWindow();
    QPointer<NewBatchWindow> waiting = openWindow();
    for (NewBatchWindow* window : {asked.data(), waiting.data()}) {
        QTRY_VERIFY_WITH_TIMEOUT(labelText(window, "message").startsWith(failed), 30000);
        QCOMPARE(itemChooser(window)->count(), 1);
        QVERIFY(pushButton(window, "Load Coffees")
                && pushButton(window, "Load Coffees")->isVisible());
    }
    // Typed before the coffees arrive, to show further down that filling the chooser leaves the
    // other fields alone.
    setRoastedWeight(asked, "12.5");
    asked->findChild<QTextEdit*>()->setPlainText("Typed while the database was away");

    // Save asks for the coffees again.
    clickButton(asked, "Save");
    // Compared without waiting, because the message is set within the click. The wait after it
    // then sees the new attempt fail, not the old message.
    QCOMPARE(labelText(asked, "message"),
             QString("The coffees are not loaded yet: they are being loaded from the database."));
    QTRY_VERIFY_WITH_TIMEOUT(labelText(asked, "message").startsWith(failed), 10000);

    QVERIFY2(m_cluster->start(), qPrintable(m_cluster->errorString()));
    pushButton(asked, "Load Coffees")->click();
    // Well within the interval of the retries on their own.
    QTRY_COMPARE_WITH_TIMEOUT(itemChooser(asked)->count(), 4, 10000);
    QCOMPARE(labelText(asked, "message"), QString("The coffees are loaded."));
    QVERIFY(!pushButton(asked, "Load Coffees")->isVisible());
    QCOMPARE(asked->findChild<NumericEdit*>("roastedWeight")->text(), QString("12.5"));
    QCOMPARE(asked->findChild<QTextEdit*>()->toPlainText(),
             QString("Typed while the database was away"));
    QVERIFY(chooseItem(asked, "House Blend"));
    auto* green = qobject_cast<GreenSelectionModel*>(asked->findChild<QTableView*>()->model());
    QCOMPARE(green->selectionData(), (QMap<int, double>{{Kenya, 10}, {Brazil, 5}}));

    // Nobody touches this window. It may have to sit out one whole retry interval, and the extra
    // 20 seconds are for the load itself.
    QTRY_COMPARE_WITH_TIMEOUT(itemChooser(waiting)->count(), 4,
                              NewBatchDataLoader::RetryIntervalMs + 20000);
    QCOMPARE(labelText(waiting, "message"), QString("The coffees are loaded."));
    delete asked;
    delete waiting;
}

void NewBatchWindowOutageTest::failedPlanLoadIsSaid()
{
    QPointer<NewBatchWindow> window = new NewBatchWindow;
    window->setRoaster(m_roaster);
    window->show();
    // The coffees must be there before the server stops, so that the plan is the one thing that
    // fails to load.
    QTRY_COMPARE_WITH_TIMEOUT(itemChooser(window)->count(), 4, 20000);
    QVERIFY(chooseItem(window, "House Blend"));

    m_database->connection().close();
    QVERIFY2(m_cluster->stop(), qPrintable(m_cluster->errorString()));
    clickButton(window, "Load Profile");
    // Start and end of the message are checked apart, since the text between them comes from the
    // database driver.
    QTRY_VERIFY_WITH_TIMEOUT(labelText(window, "message")
                                 .startsWith("The roasting plan could not be loaded from the "
                                             "database (connection to server"),
                             60000);
    QVERIFY(labelText(window, "message")
                .endsWith("Press \"Load Profile\" to try again, or choose \"No Profile\"."));
    // The roaster is tied to the window by a plan that loads, as the last part checks; a failed
    // load must not do so.
    QCOMPARE(m_roaster->getBatchWindow(), nullptr);

    // Pressed again once the server is back, the plan loads.
    QVERIFY2(m_cluster->start(), qPrintable(m_cluster->errorString()));
    clickButton(window, "Load Profile");
    QTRY_COMPARE_WITH_TIMEOUT(m_roaster->getBatchWindow(), window.data(), 60000);
    QCOMPARE(m_roaster->windowTitle(), QString("House Blend plan"));
    delete window;
}

MARVOK_APPLICATION_TEST_MAIN(NewBatchWindowOutageTest)
#include "tst_newbatchwindowoutage.moc"
