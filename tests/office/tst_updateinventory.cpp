// The inventory window against the real database: the coffees in stock,
// counts in bags, pounds and kilograms, a count in bags refused for a coffee
// without a bag size, and a list that loads again once it can.
#include "office/StatusLine.h"
#include "office/UpdateInventoryWindow.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/OfficeFixture.h"
#include "support/TestDatabase.h"
#include "util/WeightUnits.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace OfficeFixture;

namespace {

// The ids under which seed() inserts the two coffees that come into stock. The SQL texts repeat
// them as plain numbers, so both places have to change together.
constexpr int Kenya = 101;
constexpr int Brazil = 102;

QComboBox* coffeeBox(UpdateInventoryWindow* window)
{
    return window->findChild<QComboBox*>("coffee");
}

QComboBox* unitBox(UpdateInventoryWindow* window)
{
    return window->findChild<QComboBox*>("unit");
}

QString stock(UpdateInventoryWindow* window)
{
    return window->findChild<QLabel*>("stock")->text();
}

} // namespace

class UpdateInventoryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsTheCoffeesInStock();
    void countIsStoredInPounds_data();
    void countIsStoredInPounds();
    void bagsWithoutABagSizeAreRefused();
    void countOfZeroEmptiesTheStock();
    void failedCountSaysSoAndKeepsTheStock();
    void failedListLoadsAgainWhenAsked();
    void nothingInStock();
    void countsThatCannotBeStoredAreRefused_data();
    void countsThatCannotBeStoredAreRefused();
    void messagesAboutACountGoWithItsCoffee();
    void longMessagesWrapInsideTheWindow();

private:
    // Two is what seed() leaves in the list: Old Sumatra has no purchase and House Blend is
    // roasted, so neither is offered.
    UpdateInventoryWindow* openWindow(int expectedCoffees = 2);
    bool seed();
    void count(UpdateInventoryWindow* window, double value, const QString& unit);
    double storedStock(int item);

    // Made anew by init() before each test function and each data row, so a test may expect an
    // inventory table without rows from an earlier one.
    std::unique_ptr<TestDatabase> m_database;
};

void UpdateInventoryTest::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(connectToNewDatabase(*m_database), qPrintable(m_database->errorString()));
}

void UpdateInventoryTest::cleanup()
{
    // The windows have to go first: closeWindows() still takes the database, which the next line
    // destroys.
    QVERIFY(closeWindows(*m_database));
    m_database.reset();
}

// Gives Kenya 1520 lb at 152 lb a bag, which is 10 bags, and Brazil 66 lb with no row in
// lb_bag_conversion, the case without a bag size. The purchases refer to ids from the first
// statement, so the order matters. Returns false at the first statement that fails, with the
// database's error in the test log; callers check this with QVERIFY.
bool UpdateInventoryTest::seed()
{
    const QStringList statements{
        "INSERT INTO coffees (id, name, unit, category, origin) VALUES "
        "(101, 'Kenya AA', 'lb', 'Coffee: Unroasted', 'Kenya'), "
        "(102, 'Brazil Cerrado', 'lb', 'Coffee: Unroasted', 'Brazil'), "
        "(103, 'Old Sumatra', 'lb', 'Coffee: Unroasted', 'Indonesia')",
        "INSERT INTO lb_bag_conversion (item, conversion) VALUES (101, 152)",
        "INSERT INTO purchase (time, item, quantity, cost, vendor) VALUES "
        "('2026-01-01', 101, 1520, 3.5, 'Importer'), ('2026-01-01', 102, 66, 2.75, 'Importer')",
        "INSERT INTO items (id, name, unit, quantity, category) VALUES "
        "(201, 'House Blend', 'lb', 40, 'Coffee: Roasted')",
    };
    for (const QString& statement : statements) {
        if (!m_database->exec(statement)) {
            qWarning("%s", qPrintable(m_database->errorString()));
            return false;
        }
    }
    return true;
}

// Shows a new window and waits until its list has exactly the expected number of coffees, since
// they arrive only after the window is shown. On a timeout the test is marked as failed, but the
// window is still returned and the caller runs on.
UpdateInventoryWindow* UpdateInventoryTest::openWindow(int expectedCoffees)
{
    auto* window = new UpdateInventoryWindow;
    window->show();
    QComboBox* coffees = coffeeBox(window);
    if (!QTest::qWaitFor([coffees, expectedCoffees] { return coffees->count() == expectedCoffees; },
                         20000)) {
        // QVERIFY would not compile here, because it leaves the function with a plain return and
        // this one returns a pointer.
        QTest::qFail("The coffees did not arrive", __FILE__, __LINE__);
    }
    return window;
}

// Enters a count as a user would and clicks Save. The click runs its slots before it returns, so a
// refusal made by the window itself can be checked at once, while the outcome of a stored count
// has to be waited for. The unit has to match an entry of the box, as findText() gives -1
// otherwise and no unit would be selected.
void UpdateInventoryTest::count(UpdateInventoryWindow* window, double value, const QString& unit)
{
    window->findChild<QDoubleSpinBox*>()->setValue(value);
    unitBox(window)->setCurrentIndex(unitBox(window)->findText(unit));
    button(window, "Save")->click();
}

// Reads the quantity from the database rather than from the label, so a test can tell what was
// stored from what is merely shown.
double UpdateInventoryTest::storedStock(int item)
{
    return m_database->value(QString("SELECT quantity FROM items WHERE id = %1").arg(item))
        .toDouble();
}

void UpdateInventoryTest::listsTheCoffeesInStock()
{
    QVERIFY(seed());
    UpdateInventoryWindow* window = openWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Update Inventory - Marvok"));
    // The order is by name, not by id: Brazil comes first although its id is the higher one. Other
    // tests rely on this when they choose Kenya with index 1.
    QCOMPARE(coffeeBox(window)->itemText(0), QStringLiteral("Brazil Cerrado (102)"));
    QCOMPARE(coffeeBox(window)->itemText(1), QStringLiteral("Kenya AA (101)"));
    QCOMPARE(unitBox(window)->currentText(), QStringLiteral("bag"));
    // The first coffee is shown at once; one without a bag size has no count
    // of bags.
    QCOMPARE(stock(window), QStringLiteral("66 Lb (inf bags)"));
    coffeeBox(window)->setCurrentIndex(1);
    QCOMPARE(stock(window), QStringLiteral("1520 Lb (10 bags)"));
}

// Each row counts Kenya, at 152 lb a bag: half a bag is 0.5 * 152 = 76 lb. The label shows six
// significant digits while the stored pounds keep them all, so 123456.78 is shown as 123457, and
// 123456.78 / 152 as 812.216 bags.
void UpdateInventoryTest::countIsStoredInPounds_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("pounds");
    QTest::addColumn<QString>("label");

    QTest::newRow("bags") << 8.0 << "bag" << 1216.0 << "1216 Lb (8 bags)";
    QTest::newRow("half a bag") << 0.5 << "bag" << 76.0 << "76 Lb (0.5 bags)";
    // The count a roastery takes, far above a spin box's default maximum.
    QTest::newRow("pounds") << 1216.0 << "Lb" << 1216.0 << "1216 Lb (8 bags)";
    QTest::newRow("many pounds") << 123456.78 << "Lb" << 123456.78 << "123457 Lb (812.216 bags)";
    QTest::newRow("kilograms") << 50.0 << "Kg" << 50 * PoundsPerKilogram
                               << "110.231 Lb (0.725205 bags)";
}

void UpdateInventoryTest::countIsStoredInPounds()
{
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(double, pounds);
    QFETCH(QString, label);

    QVERIFY(seed());
    // The inventory row checked below carries this name as its person, so it is set before
    // anything is counted.
    qobject_cast<Application*>(QCoreApplication::instance())->setUserName("Carla");
    UpdateInventoryWindow* window = openWindow();
    coffeeBox(window)->setCurrentIndex(1);
    count(window, value, unit);
    // Save is off while the count is on its way. This has to be checked before the next wait,
    // which runs the event loop and lets the answer in.
    QVERIFY(!button(window, "Save")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(stock(window), label, 20000);
    QVERIFY(button(window, "Save")->isEnabled());
    // QCOMPARE compares doubles with a small relative tolerance, which leaves room for rounding in
    // the kilogram row.
    QCOMPARE(storedStock(Kenya), pounds);
    QCOMPARE(m_database->value("SELECT concat_ws('|', item, person) FROM inventory").toString(),
             QStringLiteral("101|Carla"));
    // A count must change the chosen coffee alone.
    QCOMPARE(storedStock(Brazil), 66.0);
}

void UpdateInventoryTest::bagsWithoutABagSizeAreRefused()
{
    QVERIFY(seed());
    UpdateInventoryWindow* window = openWindow();
    QCOMPARE(coffeeBox(window)->currentText(), QStringLiteral("Brazil Cerrado (102)"));
    // Brazil is selected from the start, and without a bag size 3 bags cannot be turned into
    // pounds. The refusal is there as soon as the click returns, so no wait is needed.
    count(window, 3, "bag");
    QVERIFY2(statusText(window).contains("no bag size"), qPrintable(statusText(window)));
    // Flushed before the table is read, so that a row written by mistake would not be missed just
    // because it came late.
    QVERIFY(flushStorage());
    QCOMPARE(m_database->value("SELECT count(*) FROM inventory").toInt(), 0);
    QCOMPARE(storedStock(Brazil), 66.0);

    // In pounds the same coffee is counted.
    count(window, 60, "Lb");
    QTRY_COMPARE_WITH_TIMEOUT(stock(window), QStringLiteral("60 Lb (inf bags)"), 20000);
    QCOMPARE(storedStock(Brazil), 60.0);
}

void UpdateInventoryTest::countOfZeroEmptiesTheStock()
{
    QVERIFY(seed());
    UpdateInventoryWindow* window = openWindow();
    coffeeBox(window)->setCurrentIndex(1);
    // Zero is a valid count when it is entered as zero. It differs from a tiny count whose pounds
    // would end up as 0, which is refused in countsThatCannotBeStoredAreRefused().
    count(window, 0, "bag");
    QTRY_COMPARE_WITH_TIMEOUT(stock(window), QStringLiteral("0 Lb (0 bags)"), 20000);
    QCOMPARE(storedStock(Kenya), 0.0);
    // The next window no longer lists it.
    UpdateInventoryWindow* next = openWindow(1);
    QCOMPARE(coffeeBox(next)->itemText(0), QStringLiteral("Brazil Cerrado (102)"));
}

void UpdateInventoryTest::failedCountSaysSoAndKeepsTheStock()
{
    QVERIFY(seed());
    // The new role may read what the list needs but has no right to write, so the window loads as
    // usual and only the count fails. %1 stands for the name of the role, and an empty result
    // means that the role could not be set up.
    QVERIFY(!connectAsNewRole(*m_database,
                              {"GRANT SELECT ON items, lb_bag_conversion TO %1",
                               "GRANT SELECT ON MarvokFeatures TO %1"})
                 .isEmpty());
    UpdateInventoryWindow* window = openWindow();
    coffeeBox(window)->setCurrentIndex(1);
    count(window, 8, "bag");
    QTRY_VERIFY_WITH_TIMEOUT(statusText(window).contains("not stored"), 20000);
    // The database's own reason has to reach the user, not just the fact that the count failed.
    QVERIFY(statusText(window).contains("permission denied"));
    QCOMPARE(stock(window), QStringLiteral("1520 Lb (10 bags)"));
    // Save has to come back after a failure too, or the count could not be tried again.
    QVERIFY(button(window, "Save")->isEnabled());
    QCOMPARE(storedStock(Kenya), 1520.0);
}

void UpdateInventoryTest::failedListLoadsAgainWhenAsked()
{
    QVERIFY(seed());
    // Without SELECT on items the list cannot load. The name of the role is kept for the GRANT
    // further down.
    const QString role = connectAsNewRole(*m_database, {"GRANT SELECT ON MarvokFeatures TO %1"});
    QVERIFY(!role.isEmpty());
    // openWindow() is of no use here, since it would fail the test waiting for coffees that do not
    // come.
    auto* window = new UpdateInventoryWindow;
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(statusText(window).contains("could not be loaded"), 20000);
    QCOMPARE(coffeeBox(window)->count(), 0);
    // The label holds a single space, not an empty text, when no coffee is selected.
    QCOMPARE(stock(window), QStringLiteral(" "));
    // Save with no coffee in the box must write nothing.
    button(window, "Save")->click();
    QVERIFY(flushStorage());
    QCOMPARE(m_database->value("SELECT count(*) FROM inventory").toInt(), 0);

    // The right goes to the role the window is already connected as, so Reload has to succeed
    // without a new connection.
    QVERIFY(m_database->exec(QString("GRANT SELECT ON items, lb_bag_conversion TO %1").arg(role)));
    QPushButton* reload = button(window, "Reload");
    QVERIFY(reload && reload->isVisible());
    reload->click();
    QTRY_COMPARE_WITH_TIMEOUT(coffeeBox(window)->count(), 2, 20000);
    QVERIFY(!reload->isVisible());
    QCOMPARE(stock(window), QStringLiteral("66 Lb (inf bags)"));
}

// Runs without seed(), so the list loads but is empty. The message has to differ from the one for
// a list that could not be loaded.
void UpdateInventoryTest::nothingInStock()
{
    auto* window = new UpdateInventoryWindow;
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(statusText(window).contains("No green coffee"), 20000);
    QCOMPARE(coffeeBox(window)->count(), 0);
    button(window, "Save")->click();
    QVERIFY(flushStorage());
    QCOMPARE(m_database->value("SELECT count(*) FROM inventory").toInt(), 0);
}

void UpdateInventoryTest::countsThatCannotBeStoredAreRefused_data()
{
    // The bag size is text because it is put into the UPDATE statement as it stands.
    QTest::addColumn<QString>("bagSize");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("refusal");

    // The spin box takes each count; the pounds worked out from it are
    // beyond what may be stored, or would be stored as 0.
    QTest::newRow("bags of a huge bag size") << "1e6" << 999999999.0 << "bag"
                                             << "The count in pounds is too large";
    // 0.01 bags of 1e-12 lb are 1e-14 lb: more than zero, yet too little to be kept. The row above
    // goes the other way, with 999999999 * 1e6, or nearly 1e15 lb.
    QTest::newRow("a sliver of a tiny bag size") << "1e-12" << 0.01 << "bag"
                                                 << "The count in pounds is too small";
}

void UpdateInventoryTest::countsThatCannotBeStoredAreRefused()
{
    QFETCH(QString, bagSize);
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(QString, refusal);

    QVERIFY(seed());
    // Changed before the window opens, so that the list is loaded with the new bag size.
    QVERIFY(m_database->exec(
        QString("UPDATE lb_bag_conversion SET conversion = %1 WHERE item = 101").arg(bagSize)));
    UpdateInventoryWindow* window = openWindow();
    coffeeBox(window)->setCurrentIndex(1);
    count(window, value, unit);
    QVERIFY2(statusText(window).startsWith(refusal), qPrintable(statusText(window)));
    QVERIFY(button(window, "Save")->isEnabled());
    // The refused count stays in the spin box to be corrected. This also shows that the box did
    // not cut or round the value on entry.
    QCOMPARE(window->findChild<QDoubleSpinBox*>()->value(), value);
    QVERIFY(flushStorage());
    QCOMPARE(m_database->value("SELECT count(*) FROM inventory").toInt(), 0);
    QCOMPARE(storedStock(Kenya), 1520.0);

    // The same coffee counted in pounds is stored.
    count(window, 1200, "Lb");
    QTRY_VERIFY_WITH_TIMEOUT(statusText(window).startsWith("Counted: 1200 Lb"), 20000);
    QCOMPARE(storedStock(Kenya), 1200.0);
}

// Choosing another coffee clears the status line, after a stored count as well as after a refused
// one. Otherwise a message about Kenya would stand next to the stock of Brazil.
void UpdateInventoryTest::messagesAboutACountGoWithItsCoffee()
{
    QVERIFY(seed());
    UpdateInventoryWindow* window = openWindow();
    coffeeBox(window)->setCurrentIndex(1);
    count(window, 8, "bag");
    // The message is awaited before the coffee is changed, so that the answer to the count cannot
    // arrive after the switch.
    QTRY_COMPARE_WITH_TIMEOUT(statusText(window),
                              QStringLiteral("Counted: 1216 Lb of Kenya AA (101)."), 20000);
    coffeeBox(window)->setCurrentIndex(0);
    QCOMPARE(statusText(window), QString());
    QCOMPARE(stock(window), QStringLiteral("66 Lb (inf bags)"));

    count(window, 3, "bag");
    QVERIFY2(statusText(window).contains("no bag size"), qPrintable(statusText(window)));
    coffeeBox(window)->setCurrentIndex(1);
    QCOMPARE(statusText(window), QString());
}

void UpdateInventoryTest::longMessagesWrapInsideTheWindow()
{
    QVERIFY(seed());
    // Twenty times 22 characters make a name of 440 characters, far too long for one line. It is
    // set in items, before the window loads its list.
    QVERIFY(m_database->exec(
        "UPDATE items SET name = repeat('Very long coffee name ', 20) WHERE id = 102"));
    UpdateInventoryWindow* window = openWindow();
    // The new name sorts after Kenya AA, so the coffee without a bag size is now at index 1.
    coffeeBox(window)->setCurrentIndex(1);
    QVERIFY(coffeeBox(window)->currentText().startsWith("Very long"));
    count(window, 3, "bag");
    QVERIFY2(statusText(window).endsWith("has no bag size: count it in Lb or Kg."),
             qPrintable(statusText(window)));

    auto* message = window->findChild<StatusLine*>()->findChild<QLabel*>();
    // The widgets may have different parents, so their places are mapped to the window before they
    // are compared.
    const auto inWindow = [window](QWidget* widget) {
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    };
    // Every line of it, between the stock above and Save below.
    const auto wholeMessageShown = [&] {
        const QRect shown = inWindow(message);
        return message->height() >= message->heightForWidth(message->width())
            && window->rect().contains(shown)
            && inWindow(window->findChild<QLabel*>("stock")).bottom() < shown.top()
            && inWindow(button(window, "Save")).top() > shown.bottom();
    };
    QTRY_VERIFY(wholeMessageShown());
    // Narrower, the message takes more lines, and the window makes room.
    const int lines = message->heightForWidth(message->width());
    // Only the width is made smaller. The height is passed on as it is, so any room the message
    // needs has to come from the window itself.
    window->resize(300, window->height());
    QTRY_VERIFY(wholeMessageShown());
    QVERIFY(message->heightForWidth(message->width()) > lines);
}

MARVOK_APPLICATION_TEST_MAIN(UpdateInventoryTest)
#include "tst_updateinventory.moc"
