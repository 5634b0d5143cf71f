// The roasted items window against the real database: the two lists, new
// items, moves between the lists and what they store, and a move the
// database refuses.
#include "office/ChangeItemActivationRequest.h"
#include "office/RoastedItemsWindow.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/OfficeFixture.h"
#include "support/RequestWaiter.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <memory>

using namespace OfficeFixture;

namespace {

// Object names are the contract here: these three lookups find the widgets by "activeItems",
// "inactiveItems" and "move", and findChild() returns null once the window uses another name.
QListView* activeList(RoastedItemsWindow* window)
{
    return window->findChild<QListView*>("activeItems");
}

QListView* inactiveList(RoastedItemsWindow* window)
{
    return window->findChild<QListView*>("inactiveItems");
}

QPushButton* moveButton(RoastedItemsWindow* window)
{
    return window->findChild<QPushButton*>("move");
}

// Reads the display text through the model in row order, so comparing the result checks the
// sorting as well as the content.
QStringList names(QListView* list)
{
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        texts.append(list->model()->index(row, 0).data().toString());
    }
    return texts;
}

// Takes the first row with exactly this text; of two items with the same name that is the upper
// one. qFail() marks the test as failed but does not end it: the return leaves just this helper
// and the caller goes on.
void select(QListView* list, const QString& name)
{
    const int row = names(list).indexOf(name);
    if (row < 0) {
        QTest::qFail(qPrintable(QStringLiteral("no item %1").arg(name)), __FILE__, __LINE__);
        return;
    }
    // As a click does, also on the row that became current after a move.
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
}

} // namespace

// Each test runs between init() and cleanup() and so starts from the same four items in a new
// database. The tests leave their windows open; cleanup() closes them.
class RoastedItemsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsActiveAndInactiveItemsByName();
    void newItemIsActiveAndOffered();
    void selectionAndMoveButton();
    void itemsMoveBothWaysAndAreStored();
    void activatingTwiceKeepsOneRow();
    void refusedMoveIsUndoneAndSaysSo();
    void failedListLoadsAgainWhenAsked();

private:
    RoastedItemsWindow* openWindow(int active, int inactive);
    QStringList currentItems();

    // Replaced in init() and released in cleanup(). The tests check stored rows through it instead
    // of trusting what the window shows.
    std::unique_ptr<TestDatabase> m_database;
};

void RoastedItemsTest::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(connectToNewDatabase(*m_database), qPrintable(m_database->errorString()));
    // Four roasted items, of which 201 and 202 are in current_items, give the two active and two
    // inactive rows that openWindow(2, 2) waits for. The ids run against the alphabet (House Blend
    // before Decaf Night), so a list sorted by id would be noticed. The unroasted Kenya AA belongs
    // in neither list and would push a count to three.
    QVERIFY2(m_database->exec("INSERT INTO items (id, name, unit, category) VALUES "
                              "(201, 'House Blend', 'lb', 'Coffee: Roasted'), "
                              "(202, 'Decaf Night', 'lb', 'Coffee: Roasted'), "
                              "(203, 'Retired Blend', 'lb', 'Coffee: Roasted'), "
                              "(204, 'Autumn Special', 'lb', 'Coffee: Roasted')")
                 && m_database->exec("INSERT INTO coffees (id, name, unit, category, origin) "
                                     "VALUES (101, 'Kenya AA', 'lb', 'Coffee: Unroasted', 'Kenya')")
                 && m_database->exec("INSERT INTO current_items (item) VALUES (201), (202)"),
             qPrintable(m_database->errorString()));
}

// The windows go first, since they work against the database that is released after them.
void RoastedItemsTest::cleanup()
{
    QVERIFY(closeWindows(*m_database));
    m_database.reset();
}

// The items arrive after show(), so this polls for up to 20 seconds until both lists have the
// expected number of rows at the same moment. On a timeout the test is marked as failed, but the
// window is still returned and the caller never gets null.
RoastedItemsWindow* RoastedItemsTest::openWindow(int active, int inactive)
{
    auto* window = new RoastedItemsWindow;
    window->show();
    if (!QTest::qWaitFor(
            [&] {
                return activeList(window)->model()->rowCount() == active
                    && inactiveList(window)->model()->rowCount() == inactive;
            },
            20000)) {
        QTest::qFail("The roasted items did not arrive", __FILE__, __LINE__);
    }
    return window;
}

// One name for each row of current_items: an item stored twice would appear twice, and an empty
// table gives an empty list. Sorting by name lets the result be compared with the same literals as
// the lists.
QStringList RoastedItemsTest::currentItems()
{
    QStringList items;
    for (const QVariant& name : m_database->column(
             "SELECT name FROM current_items JOIN items ON items.id = item ORDER BY name")) {
        items.append(name.toString());
    }
    return items;
}

void RoastedItemsTest::listsActiveAndInactiveItemsByName()
{
    RoastedItemsWindow* window = openWindow(2, 2);
    QCOMPARE(window->windowTitle(), QStringLiteral("Roasted Coffee Items - Marvok"));
    QCOMPARE(names(activeList(window)), (QStringList{"Decaf Night", "House Blend"}));
    QCOMPARE(names(inactiveList(window)), (QStringList{"Autumn Special", "Retired Blend"}));
    // The model carries the item's id under Qt::UserRole + 1; row 0 is Decaf Night, hence 202.
    QCOMPARE(activeList(window)->model()->index(0, 0).data(Qt::UserRole + 1).toInt(), 202);
    // With nothing selected the button shows a single space, not an empty text.
    QCOMPARE(moveButton(window)->text(), QStringLiteral(" "));
    QVERIFY(!moveButton(window)->isEnabled());
    // Disabled because the name field is still empty.
    QVERIFY(!button(window, "New Item")->isEnabled());
}

void RoastedItemsTest::newItemIsActiveAndOffered()
{
    RoastedItemsWindow* window = openWindow(2, 2);
    auto* name = window->findChild<QLineEdit*>("name");
    name->setText("Espresso");
    QVERIFY(button(window, "New Item")->isEnabled());
    button(window, "New Item")->click();
    // One item per press: the button waits for the reply.
    QVERIFY(!button(window, "New Item")->isEnabled());
    // The new row comes with the reply, so the list is polled. Espresso has to land between the
    // other two, sorted in and not appended.
    QTRY_COMPARE_WITH_TIMEOUT(names(activeList(window)),
                              (QStringList{"Decaf Night", "Espresso", "House Blend"}), 20000);
    // Success clears the field, and the empty field in turn keeps the button disabled. After a
    // refusal the name stays, as refusedMoveIsUndoneAndSaysSo() checks.
    QCOMPARE(name->text(), QString());
    QVERIFY(!button(window, "New Item")->isEnabled());
    // ONLY leaves out rows of tables that inherit from items, so the new row must be in items
    // itself. concat_ws() skips nulls: a quantity that was null instead of 0 would give
    // "lb|Coffee: Roasted" and fail.
    QCOMPARE(m_database
                 ->value("SELECT concat_ws('|', unit, quantity, category) FROM ONLY items "
                         "WHERE name = 'Espresso'")
                 .toString(),
             QStringLiteral("lb|0|Coffee: Roasted"));
    // Creating an item also enters it in current_items; no separate activation is sent.
    QCOMPARE(currentItems(), (QStringList{"Decaf Night", "Espresso", "House Blend"}));

    // A second item of the same name is an item of its own.
    name->setText("Espresso");
    button(window, "New Item")->click();
    QTRY_COMPARE_WITH_TIMEOUT(activeList(window)->model()->rowCount(), 4, 20000);
    QCOMPARE(
        m_database->value("SELECT count(DISTINCT id) FROM items WHERE name = 'Espresso'").toInt(),
        2);
}

void RoastedItemsTest::selectionAndMoveButton()
{
    RoastedItemsWindow* window = openWindow(2, 2);
    select(activeList(window), "House Blend");
    QCOMPARE(moveButton(window)->text(), QStringLiteral(">"));
    QVERIFY(moveButton(window)->isEnabled());
    QCOMPARE(moveButton(window)->toolTip(), QStringLiteral("Deactivate the selected active item"));

    // Selecting in one list clears the other, so the button has one direction at a time. The
    // active list still had House Blend selected here.
    select(inactiveList(window), "Retired Blend");
    QVERIFY(!activeList(window)->selectionModel()->hasSelection());
    QCOMPARE(moveButton(window)->text(), QStringLiteral("<"));
    QCOMPARE(moveButton(window)->toolTip(), QStringLiteral("Activate the selected inactive item"));

    inactiveList(window)->clearSelection();
    QCOMPARE(moveButton(window)->text(), QStringLiteral(" "));
    QVERIFY(!moveButton(window)->isEnabled());
    QCOMPARE(moveButton(window)->toolTip(),
             QStringLiteral("Deactivate a selected active item or activate a selected inactive "
                            "item"));
}

void RoastedItemsTest::itemsMoveBothWaysAndAreStored()
{
    RoastedItemsWindow* window = openWindow(2, 2);
    select(activeList(window), "House Blend");
    moveButton(window)->click();
    // Shown at once, in name order.
    QCOMPARE(names(activeList(window)), (QStringList{"Decaf Night"}));
    QCOMPARE(names(inactiveList(window)),
             (QStringList{"Autumn Special", "House Blend", "Retired Blend"}));
    // The moved item is not left selected in its new list, so a second press does not send it
    // straight back.
    QCOMPARE(moveButton(window)->text(), QStringLiteral(" "));
    QVERIFY(!moveButton(window)->isEnabled());
    // The lists changed before the database answered, so the pending change has to be flushed
    // before the table is read.
    QVERIFY(flushStorage());
    QCOMPARE(currentItems(), (QStringList{"Decaf Night"}));
    // Kept, only no longer offered.
    QCOMPARE(m_database->value("SELECT count(*) FROM items WHERE id = 201").toInt(), 1);

    // Two moves follow each other without a flush between them, so the second is taken while the
    // first may still be under way. Active goes from one row to three and inactive from three to
    // one, the counts the later window is opened with.
    select(inactiveList(window), "Autumn Special");
    moveButton(window)->click();
    select(inactiveList(window), "House Blend");
    moveButton(window)->click();
    QCOMPARE(names(activeList(window)),
             (QStringList{"Autumn Special", "Decaf Night", "House Blend"}));
    QVERIFY(flushStorage());
    QCOMPARE(currentItems(), (QStringList{"Autumn Special", "Decaf Night", "House Blend"}));
    // An empty status means that none of the moves reported a failure.
    QCOMPARE(statusText(window), QString());

    // A window opened later shows what is stored.
    openWindow(3, 1);
}

void RoastedItemsTest::activatingTwiceKeepsOneRow()
{
    // Two windows that both show an item as inactive, or a request sent
    // again: the item is still offered once per batch.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ChangeItemActivationRequest request;
        request.setItem(201);
        request.setActive(true);
        QVERIFY(sendAndWait(*storage(), request));
        QVERIFY(request.changed());
    }
    // Item 201 was already in current_items from init(), so even the first request found it
    // active. Both still succeed with changed() true, and the count stays at one.
    QCOMPARE(m_database->value("SELECT count(*) FROM current_items WHERE item = 201").toInt(), 1);

    // Both windows load before either moves item 203, so the second still offers it as inactive
    // after the first has activated it.
    RoastedItemsWindow* first = openWindow(2, 2);
    RoastedItemsWindow* second = openWindow(2, 2);
    select(inactiveList(first), "Retired Blend");
    moveButton(first)->click();
    select(inactiveList(second), "Retired Blend");
    moveButton(second)->click();
    QVERIFY(flushStorage());
    QCOMPARE(m_database->value("SELECT count(*) FROM current_items WHERE item = 203").toInt(), 1);
}

void RoastedItemsTest::refusedMoveIsUndoneAndSaysSo()
{
    // The role may read what the window loads but has no right to write, so the lists fill
    // normally and the move is what fails.
    const QString role = connectAsNewRole(
        *m_database, {"GRANT SELECT ON items, current_items, MarvokFeatures TO %1"});
    QVERIFY(!role.isEmpty());
    RoastedItemsWindow* window = openWindow(2, 2);
    select(activeList(window), "House Blend");
    moveButton(window)->click();
    // Checked without waiting: the row moves on the click and goes back later, when the refusal
    // arrives. Waiting here could miss the state in between.
    QCOMPARE(names(inactiveList(window)),
             (QStringList{"Autumn Special", "House Blend", "Retired Blend"}));
    QTRY_COMPARE_WITH_TIMEOUT(names(activeList(window)),
                              (QStringList{"Decaf Night", "House Blend"}), 20000);
    QCOMPARE(names(inactiveList(window)), (QStringList{"Autumn Special", "Retired Blend"}));
    QVERIFY2(statusText(window).startsWith("House Blend could not be deactivated"),
             qPrintable(statusText(window)));
    QCOMPARE(currentItems(), (QStringList{"Decaf Night", "House Blend"}));

    // A refused creation adds nothing and keeps the name typed.
    auto* name = window->findChild<QLineEdit*>("name");
    name->setText("Espresso");
    button(window, "New Item")->click();
    QTRY_VERIFY_WITH_TIMEOUT(statusText(window).contains("was not created"), 20000);
    QCOMPARE(name->text(), QStringLiteral("Espresso"));
    // The name that was kept leaves the button enabled, so the same creation can be tried again.
    QVERIFY(button(window, "New Item")->isEnabled());
    QCOMPARE(activeList(window)->model()->rowCount(), 2);
    QCOMPARE(m_database->value("SELECT count(*) FROM items WHERE name = 'Espresso'").toInt(), 0);
}

void RoastedItemsTest::failedListLoadsAgainWhenAsked()
{
    // Without rights on items and current_items the first load has to fail. openWindow() is no use
    // here, as it waits for rows that cannot come yet.
    const QString role = connectAsNewRole(*m_database, {"GRANT SELECT ON MarvokFeatures TO %1"});
    QVERIFY(!role.isEmpty());
    auto* window = new RoastedItemsWindow;
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(statusText(window).contains("could not be loaded"), 20000);
    // Granted to the role already in use while the window stays open, so Reload succeeds without a
    // new connection or a new window.
    QVERIFY(m_database->exec(QString("GRANT SELECT ON items, current_items TO %1").arg(role)));
    button(window, "Reload")->click();
    QTRY_COMPARE_WITH_TIMEOUT(names(activeList(window)),
                              (QStringList{"Decaf Night", "House Blend"}), 20000);
    QCOMPARE(names(inactiveList(window)), (QStringList{"Autumn Special", "Retired Blend"}));
}

MARVOK_APPLICATION_TEST_MAIN(RoastedItemsTest)
#include "tst_roasteditems.moc"
