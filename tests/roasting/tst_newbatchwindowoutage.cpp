#include "app/Application.h"
#include "roasting/GreenSelectionModel.h"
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

using namespace BatchWindowFixture;

// Stops its own database server, so it runs on a private cluster.
class NewBatchWindowOutageTest : public QObject
{
    Q_OBJECT

private slots:
    void saveSurvivesTheDatabaseGoingAway();
};

void NewBatchWindowOutageTest::saveSurvivesTheDatabaseGoingAway()
{
    TestCluster cluster;
    QVERIFY2(cluster.start(), qPrintable(cluster.errorString()));
    TestDatabase database(cluster.socketDirectory(), cluster.superUser());
    QVERIFY2(database.create(), qPrintable(database.errorString()));
    QVERIFY2(populate(database), qPrintable(database.errorString()));
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    application->getStorageInterface()->sendReset();
    writeRoasterSettings();
    QObject roasterUser;
    auto* roaster = new Roaster(QLatin1String(RoasterKey));
    roaster->addUser(&roasterUser);

    QPointer<NewBatchWindow> window = new NewBatchWindow;
    window->setRoaster(roaster);
    window->show();
    QTRY_COMPARE_WITH_TIMEOUT(itemChooser(window)->count(), 4, 20000);
    QVERIFY(chooseItem(window, "House Blend"));
    clickButton(window, "No Profile");
    const QString timestamp("2026-03-01 07:30:00.000");
    window->setTimestamp(timestamp);
    window->setBatchData(makeBatch(3720000, window));
    setGreenWeight(window, 1, "6");
    setRoastedWeight(window, "13.5");
    window->findChild<QTextEdit*>()->setPlainText("Roasted during the outage");
    setChecked(window, "Save as Plan", true);

    database.connection().close();
    QVERIFY2(cluster.stop(), qPrintable(cluster.errorString()));
    QPushButton* save = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Save")) {
            save = button;
        }
    }
    save->click();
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

    QVERIFY2(cluster.start(), qPrintable(cluster.errorString()));
    save->click();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 60000);

    QCOMPARE(
        database
            .value(QString("SELECT count(*) FROM roasting_log WHERE time = '%1'").arg(timestamp))
            .toInt(),
        1);
    QCOMPARE(database
                 .value(QString("SELECT concat_ws('|', unroasted_id::text, "
                                "unroasted_quantity::text, roasted_quantity, annotation, "
                                "duration::text) FROM roasting_log WHERE time = '%1'")
                            .arg(timestamp))
                 .toString(),
             QString("{101,102}|{10,6}|13.5|Roasted during the outage|01:02:00"));
    QCOMPARE(
        database
            .value(
                QString("SELECT count(*) FROM files WHERE name = '%1 House Blend'").arg(timestamp))
            .toInt(),
        1);
    QCOMPARE(
        database.value(QString("SELECT count(*) FROM item_files WHERE time = '%1'").arg(timestamp))
            .toInt(),
        1);
    QCOMPARE(database.value("SELECT quantity FROM items WHERE id = 102").toDouble(), 60.0);
}

MARVOK_APPLICATION_TEST_MAIN(NewBatchWindowOutageTest)
#include "tst_newbatchwindowoutage.moc"
