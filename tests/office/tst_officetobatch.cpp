// A roastery that starts from an empty database: it buys a coffee, counts
// it, creates a roasted item, and the batch window then offers both and
// saves a batch with them. Everything goes through the windows.
#include "office/PurchaseWindow.h"
#include "office/RoastedItemsWindow.h"
#include "office/UpdateInventoryWindow.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/BatchWindowFixture.h"
#include "support/OfficeFixture.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <memory>

using namespace OfficeFixture;

// The steps build on each other through the database: the coffee id read back after the purchase
// is what the inventory list, the batch editor and the stored batch are later compared with. Qt
// Test runs initTestCase before the one test and cleanupTestCase after it, so a single database
// serves the whole walk.
class OfficeToBatchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void batchUsesWhatTheOfficeEntered();

private:
    std::unique_ptr<TestDatabase> m_database;
};

void OfficeToBatchTest::initTestCase()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(connectToNewDatabase(*m_database), qPrintable(m_database->errorString()));
}

void OfficeToBatchTest::cleanupTestCase()
{
    // The windows are closed while the database object still exists; it is released only
    // afterwards.
    QVERIFY(closeWindows(*m_database));
    m_database.reset();
}

void OfficeToBatchTest::batchUsesWhatTheOfficeEntered()
{
    // Bought: 10 bags of 69 lb.
    auto* purchase = new PurchaseWindow;
    purchase->show();
    purchase->findChild<QComboBox*>("vendor")->setEditText("Royal Coffee");
    CoffeeLine line;
    line.name = "Guji Natural";
    line.origin = "Ethiopia";
    line.weight = "690";
    line.cost = "4.25";
    line.costUnit = "PerLb";
    line.bags = "10";
    QVERIFY(addCoffeeLine(purchase, line));
    // A QPointer turns null when its window is destroyed, so the wait below ends on a window that
    // is really gone, not one that is merely hidden. The plain pointer must not be used after
    // that.
    QPointer<PurchaseWindow> purchaseOpen(purchase);
    button(purchase, "Save")->click();
    QTRY_VERIFY_WITH_TIMEOUT(purchaseOpen.isNull(), 20000);
    const int coffee =
        m_database->value("SELECT id FROM coffees WHERE name = 'Guji Natural'").toInt();
    // A missing row reads as 0, so a positive id proves that the coffee was stored.
    QVERIFY(coffee > 0);

    // Counted: 9 bags left.
    auto* inventory = new UpdateInventoryWindow;
    inventory->show();
    auto* coffees = inventory->findChild<QComboBox*>("coffee");
    QTRY_COMPARE_WITH_TIMEOUT(coffees->count(), 1, 20000);
    QCOMPARE(coffees->itemText(0), QString("Guji Natural (%1)").arg(coffee));
    QCOMPARE(inventory->findChild<QLabel*>("stock")->text(), QStringLiteral("690 Lb (10 bags)"));
    inventory->findChild<QDoubleSpinBox*>()->setValue(9);
    button(inventory, "Save")->click();
    // The 690 lb in 10 bags make 69 lb a bag, and 9 bags make 621 lb. The save finishes later than
    // the click, hence the wait on the label.
    QTRY_COMPARE_WITH_TIMEOUT(inventory->findChild<QLabel*>("stock")->text(),
                              QStringLiteral("621 Lb (9 bags)"), 20000);
    inventory->close();

    // A roasted item for it.
    auto* items = new RoastedItemsWindow;
    items->show();
    items->findChild<QLineEdit*>("name")->setText("Guji Filter Roast");
    // A click on a disabled button does nothing, so the test waits until the button can be
    // pressed.
    QTRY_VERIFY_WITH_TIMEOUT(button(items, "New Item")->isEnabled(), 20000);
    button(items, "New Item")->click();
    auto* active = items->findChild<QListView*>("activeItems");
    QTRY_COMPARE_WITH_TIMEOUT(active->model()->rowCount(), 1, 20000);
    items->close();
    const int roasted =
        m_database->value("SELECT id FROM items WHERE name = 'Guji Filter Roast'").toInt();

    // The batch window offers both and saves a batch with them.
    using namespace BatchWindowFixture;
    writeRoasterSettings();
    QPointer<Roaster> roaster = new Roaster(QLatin1String(RoasterKey));
    QObject roasterUser;
    roaster->addUser(&roasterUser);
    auto* batch = new NewBatchWindow;
    batch->setRoaster(roaster);
    batch->show();
    QTRY_COMPARE_WITH_TIMEOUT(itemChooser(batch)->count(), 2, 20000);
    QVERIFY(chooseItem(batch, "Guji Filter Roast"));
    auto* table = batch->findChild<QTableView*>();
    // The combo box exists only while the cell is being edited, so editing has to start before
    // findChild can find it.
    table->edit(table->model()->index(0, 1));
    QComboBox* coffeeEditor = table->findChild<QComboBox*>();
    QVERIFY(coffeeEditor);
    QCOMPARE(coffeeEditor->count(), 1);
    QCOMPARE(coffeeEditor->itemText(0), QString("Guji Natural (%1)").arg(coffee));

    clickButton(batch, "No Profile");
    batch->setTimestamp("2026-03-06 08:00:00");
    batch->setBatchData(makeBatch(600000, batch));
    addGreen(batch, coffee, "20");
    setRoastedWeight(batch, "17");
    QPointer<NewBatchWindow> batchOpen(batch);
    clickButton(batch, "Save");
    QTRY_VERIFY_WITH_TIMEOUT(batchOpen.isNull(), 20000);
    // The unroasted columns are arrays, which PostgreSQL prints in braces, while the roasted ones
    // are single values.
    QCOMPARE(m_database
                 ->value("SELECT concat_ws('|', unroasted_id::text, unroasted_quantity::text, "
                         "roasted_id, roasted_quantity) FROM roasting_log")
                 .toString(),
             QString("{%1}|{20}|%2|17").arg(coffee).arg(roasted));
    // Of the 621 lb left by the count, the batch took 20, which leaves 601.
    QCOMPARE(m_database->value(QString("SELECT quantity FROM items WHERE id = %1").arg(coffee))
                 .toDouble(),
             601.0);
    // The user object lives on the stack, so it is taken off the roaster before it goes out of
    // scope.
    roaster->removeUser(&roasterUser);
}

MARVOK_APPLICATION_TEST_MAIN(OfficeToBatchTest)
#include "tst_officetobatch.moc"
