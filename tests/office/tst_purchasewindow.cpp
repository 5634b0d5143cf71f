// The purchase window against the real database: lines entered through the
// item dialogs, an invoice stored row by row in every table it writes, a
// failure that leaves nothing behind, and a date that means the same day
// under every locale.
#include "app/Application.h"
#include "office/CoffeePurchaseRequest.h"
#include "office/PurchaseCoffeeItemDialog.h"
#include "office/PurchaseFeeItemDialog.h"
#include "office/PurchaseWindow.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/OfficeFixture.h"
#include "support/RequestWaiter.h"
#include "support/TestDatabase.h"
#include "util/WeightUnits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include <limits>
#include <memory>

using namespace OfficeFixture;

namespace {

// Runs the purchase window with its storage and compares the tables with what was entered. A test
// opens a window, adds lines through the item dialogs, presses Save and reads the result back with
// SQL. Each test gets its own database from init(), so row counts are absolute, and cleanup()
// closes the windows before it lets that database go. A window that has saved closes and deletes
// itself, while a failed save leaves it open with its lines. The last test skips the window and
// hands a request straight to the storage.
QString summary(PurchaseWindow* window)
{
    return window->findChild<QLabel*>("summary")->text();
}

QListView* lines(PurchaseWindow* window)
{
    return window->findChild<QListView*>("lines");
}

// Reads the names from the model in row order, which is also the order in which Save stores the
// lines.
QStringList lineNames(PurchaseWindow* window)
{
    QStringList names;
    QAbstractItemModel* model = lines(window)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        names.append(model->index(row, 0).data().toString());
    }
    return names;
}

// Edit and Delete work on the current row, so tests call this before pressing either of them.
void selectLine(PurchaseWindow* window, int row)
{
    lines(window)->setCurrentIndex(lines(window)->model()->index(row, 0));
}

// Touches as many tables and conversions as one line can: decaf, region, reference, two
// certifications and metric units. 10 kg at 5 a kilogram cost 50, and 2 bags hold 5 kg each.
CoffeeLine decafKenya()
{
    CoffeeLine line;
    line.name = "Kenya AA Decaf";
    line.origin = "Kenya";
    line.weight = "10";
    line.weightUnit = "Kg";
    line.cost = "5";
    line.costUnit = "PerKg";
    line.bags = "2";
    line.decaf = true;
    line.decafMethod = "Swiss Water";
    line.reference = "Lot 7";
    line.region = "Nyeri";
    line.certifications = QStringList{"Organic", "Fair Trade"};
    return line;
}

// The plain counterpart in pounds, with even results: 5320 / 1520 is 3.5 a pound, and 1520 lb in
// 10 bags are 152 lb a bag.
CoffeeLine brazil()
{
    CoffeeLine line;
    line.name = "Brazil Cerrado";
    line.origin = "Brazil";
    line.weight = "1520";
    line.cost = "5320";
    line.bags = "10";
    return line;
}

} // namespace

class PurchaseWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newWindowHasNoLines();
    void linesAreEditedAndDeletedInPlace();
    void fullPurchaseIsStoredRowByRow();
    void lateFailureLeavesNothingAndKeepsTheLines();
    void dateIsTheSameDayInEveryLocale_data();
    void dateIsTheSameDayInEveryLocale();
    void invoiceWithoutLinesIsStored();
    void saveWaitsForTheOpenLine_data();
    void saveWaitsForTheOpenLine();
    void closingTheWindowClosesItsOpenLine();
    void requestRefusesNumbersItCannotStore_data();
    void requestRefusesNumbersItCannotStore();

private:
    PurchaseWindow* openWindow();
    // Presses Save and waits for the window to close; false when it stayed.
    bool saveAndWaitForClose(PurchaseWindow* window);
    // Reads a single number, which may be a row count or an id.
    int count(const QString& statement);
    // Returns the first column of the result, one entry per row. Queries that check several
    // columns join them into one text.
    QVariantList rows(const QString& statement);

    // Lives from init() to cleanup(), so nothing a test stores is seen by the next one.
    std::unique_ptr<TestDatabase> m_database;
};

void PurchaseWindowTest::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(connectToNewDatabase(*m_database), qPrintable(m_database->errorString()));
}

void PurchaseWindowTest::cleanup()
{
    // The windows go first, while the database they work with still exists.
    QVERIFY(closeWindows(*m_database));
    m_database.reset();
}

PurchaseWindow* PurchaseWindowTest::openWindow()
{
    // Has no parent and is not deleted by the tests: the window deletes itself once it is closed,
    // after a save or in cleanup().
    auto* window = new PurchaseWindow;
    window->show();
    return window;
}

bool PurchaseWindowTest::saveAndWaitForClose(PurchaseWindow* window)
{
    // Turns null when the window is deleted, which a plain pointer would not show.
    QPointer<PurchaseWindow> guard(window);
    button(window, "Save")->click();
    // Waiting this way keeps the event loop running, and the answer from the storage needs it to
    // reach the window. The wait ends after 20 seconds at the latest.
    return QTest::qWaitFor([&guard] { return guard.isNull(); }, 20000);
}

int PurchaseWindowTest::count(const QString& statement)
{
    // toInt() gives 0 for a value that is no number, which is why ids read this way are checked to
    // be above 0.
    return m_database->value(statement).toInt();
}

QVariantList PurchaseWindowTest::rows(const QString& statement)
{
    return m_database->column(statement);
}

void PurchaseWindowTest::newWindowHasNoLines()
{
    // The day may turn while the window opens: it shows one of the two.
    const QDate before = QDate::currentDate();
    PurchaseWindow* window = openWindow();
    const QDate after = QDate::currentDate();
    QCOMPARE(window->windowTitle(), QStringLiteral("Purchase Coffee - Marvok"));
    QCOMPARE(summary(window), QStringLiteral("0 Bags weighing 0 Lb for 0"));
    // With no lines there is no current row for Edit or Delete to act on.
    QVERIFY(!button(window, "Edit")->isEnabled());
    QVERIFY(!button(window, "Delete")->isEnabled());
    const QDate shown = window->findChild<QDateEdit*>("date")->date();
    QVERIFY2(shown == before || shown == after, qPrintable(shown.toString(Qt::ISODate)));
}

void PurchaseWindowTest::linesAreEditedAndDeletedInPlace()
{
    PurchaseWindow* window = openWindow();
    CoffeeLine first = brazil();
    CoffeeLine second = brazil();
    second.name = "Brazil Mogiana";
    second.weight = "760";
    second.cost = "2280";
    second.bags = "5";
    QVERIFY(addCoffeeLine(window, first));
    QVERIFY(addCoffeeLine(window, second));
    QVERIFY(addFeeLine(window, "Shipping", "150"));
    // 10 + 5 bags, 1520 + 760 lb, and 5320 + 2280 + 150 for the cost; the fee adds to the cost
    // alone.
    QCOMPARE(summary(window), QStringLiteral("15 Bags weighing 2280 Lb for 7750"));

    // A fee opens the fee dialog and stays where it was.
    selectLine(window, 1);
    // The second coffee is selected while this fee is added, yet the fee must land at the end: new
    // lines are appended and not inserted at the selection.
    QVERIFY(addFeeLine(window, "Handling", "0"));
    selectLine(window, 2);
    QVERIFY(button(window, "Edit")->isEnabled());
    button(window, "Edit")->click();
    auto* fee = openWidget<PurchaseFeeItemDialog>();
    QVERIFY(fee);
    QCOMPARE(fee->findChild<QLineEdit*>("name")->text(), QStringLiteral("Shipping"));
    type(fee, "cost", "200");
    okButton(fee)->click();
    QCOMPARE(lineNames(window),
             (QStringList{"Brazil Cerrado", "Brazil Mogiana", "Shipping", "Handling"}));
    // Shipping went from 150 to 200, so the total rises by 50, from 7750 to 7800.
    QCOMPARE(summary(window), QStringLiteral("15 Bags weighing 2280 Lb for 7800"));

    // A coffee opens the coffee dialog; cancelling it changes nothing.
    selectLine(window, 0);
    button(window, "Edit")->click();
    auto* coffee = openWidget<PurchaseCoffeeItemDialog>();
    QVERIFY(coffee);
    // Had this been taken over, the weight would drop from 2280 to 761 lb, so the unchanged
    // summary proves that the cancel worked.
    type(coffee, "weight", "1");
    coffee->reject();
    QCOMPARE(summary(window), QStringLiteral("15 Bags weighing 2280 Lb for 7800"));

    selectLine(window, 0);
    button(window, "Delete")->click();
    QCOMPARE(lineNames(window), (QStringList{"Brazil Mogiana", "Shipping", "Handling"}));
    // The first line takes its 10 bags, 1520 lb and 5320 with it: 7800 - 5320 leaves 2480.
    QCOMPARE(summary(window), QStringLiteral("5 Bags weighing 760 Lb for 2480"));
}

void PurchaseWindowTest::fullPurchaseIsStoredRowByRow()
{
    // The name of the user ends up in the person column of the purchase rows checked below.
    qobject_cast<Application*>(QCoreApplication::instance())->setUserName("Beatrice");
    PurchaseWindow* window = openWindow();
    window->findChild<QDateEdit*>("date")->setDate(QDate(2026, 3, 5));
    window->findChild<QComboBox*>("vendor")->setEditText("Royal Coffee");
    window->findChild<QLineEdit*>("invoice")->setText("INV-7");
    QVERIFY(addCoffeeLine(window, decafKenya()));
    QVERIFY(addCoffeeLine(window, brazil()));
    QVERIFY(addFeeLine(window, "Shipping", "150"));

    QPointer<PurchaseWindow> guard(window);
    button(window, "Save")->click();
    // No second invoice while the first is on its way.
    QVERIFY(!button(window, "Save")->isEnabled());
    // A click on a disabled button does nothing. Had it sent a second request, the query on
    // invoices below would return two rows instead of one.
    button(window, "Save")->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 20000);

    QCOMPARE(rows("SELECT concat_ws('|', invoice, vendor, time) FROM invoices"),
             QVariantList{"INV-7|Royal Coffee|2026-03-05 00:00:00"});
    const int invoice = count("SELECT id FROM invoices");

    // The rows are compared as text, so the expected weight needs a fixed number of decimals. 10
    // kg are about 22.05 lb.
    const QString pounds = QString::number(10 * PoundsPerKilogram, 'f', 7);
    const int kenya = count("SELECT id FROM decaf_coffees WHERE name = 'Kenya AA Decaf'");
    // concat_ws leaves out NULL arguments without a gap, so a missing value would shift the rest
    // unnoticed. coalesce puts a dash in its place, which also tells NULL from an empty text.
    QCOMPARE(rows("SELECT concat_ws('|', name, coalesce(reference, '-'), unit, quantity, "
                  "category, origin, coalesce(region, '-'), coalesce(producer, '-'), "
                  "coalesce(grade, '-'), coalesce(milling, '-'), coalesce(drying, '-'), "
                  "decaf_method) FROM decaf_coffees"),
             QVariantList{QString("Kenya AA Decaf|Lot 7|lb|%1|Coffee: Unroasted|Kenya|Nyeri|-|-|"
                                  "-|-|Swiss Water")
                              .arg(pounds)});
    // ONLY leaves out rows from tables that inherit from coffees, so the decaf line cannot turn up
    // among the plain ones.
    const int brazilId = count("SELECT id FROM ONLY coffees WHERE name = 'Brazil Cerrado'");
    QCOMPARE(rows("SELECT concat_ws('|', name, coalesce(reference, '-'), unit, quantity, "
                  "category, origin, coalesce(region, '-')) FROM ONLY coffees"),
             QVariantList{"Brazil Cerrado|-|lb|1520|Coffee: Unroasted|Brazil|-"});
    // Both ids serve as the item in the tables checked next, where equal ids would mix up the two
    // coffees.
    QVERIFY(kenya > 0 && brazilId > 0 && kenya != brazilId);

    // Here the cost is per pound, not the line's total. 5 a kilogram has no short decimal form in
    // pounds, so the value is rounded to 9 places, and that is also why 3.5 reads 3.500000000.
    QCOMPARE(
        rows("SELECT concat_ws('|', item, time, quantity, round(cost, 9), vendor, person) "
             "FROM purchase ORDER BY item"),
        (QVariantList{
            QString("%1|2026-03-05 00:00:00|%2|%3|Royal Coffee|Beatrice")
                .arg(kenya)
                .arg(pounds)
                .arg(5 / PoundsPerKilogram, 0, 'f', 9),
            QString("%1|2026-03-05 00:00:00|1520|3.500000000|Royal Coffee|Beatrice").arg(brazilId),
        }));
    // The bag size is the weight divided by the bags: 5 kg or about 11.02 lb for the first coffee,
    // 1520 / 10 = 152 for the second.
    QCOMPARE(rows("SELECT concat_ws('|', item, conversion) FROM lb_bag_conversion ORDER BY item"),
             (QVariantList{QString("%1|%2").arg(kenya).arg(5 * PoundsPerKilogram, 0, 'f', 7),
                           QString("%1|152").arg(brazilId)}));
    // ctid is the physical place of a row. In a fresh table that has seen nothing but inserts, it
    // gives the order of insertion, so this also checks that the certifications keep their order.
    QCOMPARE(rows("SELECT concat_ws('|', item, certification) FROM certifications ORDER BY ctid"),
             (QVariantList{QString("%1|Organic").arg(kenya), QString("%1|Fair Trade").arg(kenya)}));
    // The cost is the total of the line here, 50 and not the price per pound. A fee belongs to no
    // item, so its item_id is NULL; the cast to text lets coalesce put a dash there.
    QCOMPARE(rows("SELECT concat_ws('|', invoice_id, record_type, coalesce(item_id::text, '-'), "
                  "description, cost) FROM invoice_items ORDER BY ctid"),
             (QVariantList{QString("%1|PURCHASE|%2|Kenya AA Decaf|50").arg(invoice).arg(kenya),
                           QString("%1|PURCHASE|%2|Brazil Cerrado|5320").arg(invoice).arg(brazilId),
                           QString("%1|FEE|-|Shipping|150").arg(invoice)}));
    // The purchases put the coffees into stock.
    QCOMPARE(rows("SELECT quantity::text FROM items ORDER BY id"),
             (QVariantList{pounds, QStringLiteral("1520")}));
}

void PurchaseWindowTest::lateFailureLeavesNothingAndKeepsTheLines()
{
    // Everything may be written but the invoice lines, the last rows of each
    // coffee: the invoice, items, purchases, bag sizes and certifications
    // before them must go with the transaction.
    const QString role = connectAsNewRole(*m_database,
                                          {"GRANT ALL ON ALL TABLES IN SCHEMA public TO %1",
                                           "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1",
                                           "REVOKE INSERT ON invoice_items FROM %1"});
    // The REVOKE stands last in the list on purpose: a later grant on all tables would give the
    // INSERT right back.
    QVERIFY(!role.isEmpty());
    QVERIFY(flushStorage());

    PurchaseWindow* window = openWindow();
    window->findChild<QComboBox*>("vendor")->setEditText("Royal Coffee");
    QVERIFY(addCoffeeLine(window, decafKenya()));
    QVERIFY(addCoffeeLine(window, brazil()));
    QVERIFY(addFeeLine(window, "Shipping", "150"));
    button(window, "Save")->click();
    QTRY_VERIFY_WITH_TIMEOUT(statusText(window).contains("not saved"), 20000);
    // The window must pass on the reason given by the server, not just report that saving failed.
    QVERIFY2(statusText(window).contains("permission denied"), qPrintable(statusText(window)));
    QVERIFY(window->isVisible());
    // Save was switched off while the request was on its way. After a failure it has to come back,
    // or the lines could not be sent again.
    QVERIFY(button(window, "Save")->isEnabled());
    QVERIFY(button(window, "New Coffee")->isEnabled());
    QCOMPARE(lineNames(window), (QStringList{"Kenya AA Decaf", "Brazil Cerrado", "Shipping"}));
    // The database was new at the start of the test, so a zero in each of these tables means that
    // the whole transaction was undone.
    for (const char* table : {"invoices", "items", "purchase", "lb_bag_conversion",
                              "certifications", "invoice_items", "transactions"}) {
        QCOMPARE(count(QString("SELECT count(*) FROM %1").arg(table)), 0);
    }

    // Once the privilege is back, the same lines are stored once.
    connectAsSuperuser(*m_database);
    QVERIFY(flushStorage());
    // Sends the lines still held by the open window; nothing is entered again.
    QVERIFY(saveAndWaitForClose(window));
    QCOMPARE(count("SELECT count(*) FROM invoices"), 1);
    // Two coffees and one fee. Rows surviving from the failed attempt would push this above 3.
    QCOMPARE(count("SELECT count(*) FROM invoice_items"), 3);
    QCOMPARE(rows("SELECT quantity::text FROM items WHERE name = 'Brazil Cerrado'"),
             QVariantList{QStringLiteral("1520")});
}

void PurchaseWindowTest::dateIsTheSameDayInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    // Only the start of the text, up to the year, since the locales differ in how they write that.
    QTest::addColumn<QString>("shown");
    // Day first, month first, and a year of two digits in both: the field's
    // text would be read by the server in its own date style.
    QTest::newRow("German") << "de_DE"
                            << "05.03.";
    QTest::newRow("US") << "en_US"
                        << "3/5/";
    // Read month first, 05/03 would be the 3rd of May, so a date sent as the field's text could be
    // stored wrongly without any error.
    QTest::newRow("British") << "en_GB"
                             << "05/03/";
}

void PurchaseWindowTest::dateIsTheSameDayInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    // Restores the locale in its destructor, so it is put back even when a failed check returns
    // from the test early.
    struct DefaultLocale
    {
        explicit DefaultLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
        ~DefaultLocale() { QLocale::setDefault(previous); }
        // Initialised before the constructor body runs, so it still catches the old default; a
        // default-constructed QLocale is a copy of the current one.
        const QLocale previous;
    };
    // Has to stand before the window is created, so that the date field is built under this
    // locale.
    const DefaultLocale localeOfTheTest(locale);

    PurchaseWindow* window = openWindow();
    auto* date = window->findChild<QDateEdit*>("date");
    date->setDate(QDate(2026, 3, 5));
    // Makes sure that the field really shows the local form; otherwise the check of the stored
    // dates would prove nothing about it.
    QVERIFY2(date->text().startsWith(shown), qPrintable(date->text()));
    QVERIFY(addCoffeeLine(window, brazil()));
    QVERIFY(saveAndWaitForClose(window));
    // UNION ALL keeps both rows. A plain UNION would merge the two equal dates into one and hide a
    // missing row.
    QCOMPARE(rows("SELECT time::text FROM invoices UNION ALL SELECT time::text FROM purchase"),
             (QVariantList{"2026-03-05 00:00:00", "2026-03-05 00:00:00"}));
}

void PurchaseWindowTest::invoiceWithoutLinesIsStored()
{
    PurchaseWindow* window = openWindow();
    QVERIFY(saveAndWaitForClose(window));
    QCOMPARE(count("SELECT count(*) FROM invoices"), 1);
    // The lone separator shows two empty texts: a NULL invoice would read as a dash, and a NULL
    // vendor would be skipped together with its separator.
    QCOMPARE(rows("SELECT concat_ws('|', coalesce(invoice, '-'), vendor) FROM invoices"),
             QVariantList{"|"});
    QCOMPARE(count("SELECT count(*) FROM invoice_items"), 0);
    QCOMPARE(count("SELECT count(*) FROM items"), 0);
}

void PurchaseWindowTest::saveWaitsForTheOpenLine_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("new coffee") << "New Coffee" << QStringList{"Shipping", "Brazil Cerrado"};
    QTest::newRow("new fee") << "New Fee" << QStringList{"Shipping", "Handling"};
    // Editing replaces the one line there is, so its new name stands alone; the other two openers
    // add a line behind Shipping.
    QTest::newRow("edited line") << "Edit" << QStringList{"Freight"};
}

void PurchaseWindowTest::saveWaitsForTheOpenLine()
{
    QFETCH(QString, opener);
    QFETCH(QStringList, stored);

    PurchaseWindow* window = openWindow();
    QVERIFY(addFeeLine(window, "Shipping", "150"));
    // Needed for the row that presses Edit, which is disabled without a current line.
    selectLine(window, 0);
    QPushButton* save = button(window, "Save");
    QVERIFY(save->isEnabled());

    button(window, opener)->click();
    auto* coffee = openWidget<PurchaseCoffeeItemDialog>();
    // One of the two pointers stays null, depending on the opener. Edit leads to the fee dialog
    // because the selected line is a fee.
    auto* fee = openWidget<PurchaseFeeItemDialog>();
    QVERIFY(coffee || fee);
    // Saving now would store the invoice without the line and close the
    // window the line is meant for.
    QVERIFY(!save->isEnabled());
    save->click();
    // Comes before the count, so that an invoice sent by mistake would not be missed for being
    // still on its way.
    QVERIFY(flushStorage());
    QVERIFY(window->isVisible());
    QCOMPARE(count("SELECT count(*) FROM invoices"), 0);

    if (coffee) {
        fillCoffeeDialog(coffee, brazil());
        okButton(coffee)->click();
    } else {
        type(fee, "name", opener == "Edit" ? "Freight" : "Handling");
        type(fee, "cost", "20");
        okButton(fee)->click();
    }
    QCOMPARE(lineNames(window), stored);
    // Save comes back as soon as the line dialog is confirmed.
    QVERIFY(save->isEnabled());
    QVERIFY(saveAndWaitForClose(window));
    QCOMPARE(rows("SELECT description FROM invoice_items ORDER BY ctid"),
             QVariantList(stored.cbegin(), stored.cend()));
    // The pointer serves only as a flag for which dialog was opened and is not followed, since the
    // dialog may be gone by now. A coffee creates an item, a fee does not.
    QCOMPARE(count("SELECT count(*) FROM items"), coffee ? 1 : 0);
}

void PurchaseWindowTest::closingTheWindowClosesItsOpenLine()
{
    PurchaseWindow* window = openWindow();
    button(window, "New Coffee")->click();
    // A guarded pointer, because the test ends by watching the dialog disappear, and reading a
    // plain pointer then would be invalid.
    QPointer<PurchaseCoffeeItemDialog> dialog = openWidget<PurchaseCoffeeItemDialog>();
    QVERIFY(dialog);
    // A cancelled line gives Save back.
    dialog->reject();
    QVERIFY(button(window, "Save")->isEnabled());

    button(window, "New Coffee")->click();
    dialog = openWidget<PurchaseCoffeeItemDialog>();
    QVERIFY(dialog);
    // Filled completely, so that the dialog is closed although its line could be confirmed.
    fillCoffeeDialog(dialog, brazil());
    window->close();
    // Its Ok would have nowhere to put the line.
    QTRY_VERIFY(dialog.isNull());
}

void PurchaseWindowTest::requestRefusesNumbersItCannotStore_data()
{
    QTest::addColumn<InvoiceItem>("line");
    QTest::addColumn<QString>("refusal");

    // Built by hand, since the item dialogs would not announce such numbers. Each coffee row
    // starts from this valid line and spoils one field, so the refusal can be traced to it.
    InvoiceItem coffee;
    coffee.name = "Brazil Cerrado";
    coffee.origin = "Brazil";
    coffee.weight = 1520;
    coffee.bags = 10;
    coffee.totalCost = 5320;
    coffee.unitCost = 3.5;
    InvoiceItem line = coffee;
    line.weight = std::numeric_limits<double>::infinity();
    QTest::newRow("infinite weight") << line << "The weight in pounds is too large";
    line = coffee;
    line.weight = 1e-13;
    QTest::newRow("weight of nothing") << line << "The weight in pounds is too small";
    line = coffee;
    // A value that is not a number makes every < and > comparison false, so limit checks alone
    // would not catch it; it has a message of its own.
    line.unitCost = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("cost per pound no number") << line << "The cost per pound is not a number";
    line = coffee;
    // 1520 divided by 0 is infinite in floating point, so the missing bags are reported as a bag
    // size that is too large.
    line.bags = 0;
    QTest::newRow("no bags") << line << "The bag size in pounds is too large";
    InvoiceItem fee;
    fee.recordType = InvoiceItem::Fee;
    fee.name = "Shipping";
    fee.totalCost = 1e13;
    QTest::newRow("fee") << fee << "The fee is too large";
}

void PurchaseWindowTest::requestRefusesNumbersItCannotStore()
{
    QFETCH(InvoiceItem, line);
    QFETCH(QString, refusal);

    // A valid line is put before the bad one: it must not be stored either when the line after it
    // is refused.
    InvoiceItem fine;
    fine.recordType = InvoiceItem::Fee;
    fine.name = "Handling";
    fine.totalCost = 20;
    CoffeePurchaseRequest request("INV-9", "Royal Coffee", QDate(2026, 3, 5), {fine, line});
    // Being answered and having succeeded are two things: the request must come back, and it must
    // come back as failed.
    QVERIFY(sendAndWait(*storage(), request));
    QVERIFY(!request.success());
    // The message begins with the name of the line, so in a purchase of several lines it is clear
    // which one to correct.
    QVERIFY2(request.errorText().startsWith(line.name + ": " + refusal),
             qPrintable(request.errorText()));
    for (const char* table : {"invoices", "invoice_items", "items", "transactions"}) {
        QCOMPARE(count(QString("SELECT count(*) FROM %1").arg(table)), 0);
    }
}

MARVOK_APPLICATION_TEST_MAIN(PurchaseWindowTest)
#include "tst_purchasewindow.moc"
