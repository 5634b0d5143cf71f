/*
 * Drives the batch entry window the way a user does, by choosing coffees, clicking buttons and
 * typing weights, and checks the result in its labels, in the roaster it registers with and in the
 * rows a save leaves in the database. Each test starts from a freshly populated database and one
 * roaster, both set up in init() and taken down in cleanup(). A window registers with the roaster,
 * receives a batch and is then saved, and the tests step in at different points of that path.
 * Storage answers arrive asynchronously, so a test either retries a condition or calls
 * flushStorage() before it concludes that nothing happened.
 */
#include "app/Application.h"
#include "batch/Batch.h"
#include "roasting/GreenSelectionModel.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "storage/StorageInterface.h"
#include "support/ApplicationTestMain.h"
#include "support/BatchWindowFixture.h"
#include "support/FileDialogAnswer.h"
#include "support/OfficeFixture.h"
#include "support/RequestWaiter.h"
#include "support/TestDatabase.h"
#include "widgets/NumericEdit.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <memory>

using namespace BatchWindowFixture;
using OfficeFixture::flushStorage;
using OfficeFixture::storage;

namespace {

// Returns the model behind the window's first table view. The window must have such a table, as
// the result of findChild() is used unchecked; a model of another type gives null.
GreenSelectionModel* green(NewBatchWindow* window)
{
    return qobject_cast<GreenSelectionModel*>(window->findChild<QTableView*>()->model());
}

// Finds an action by its exact text, with the mnemonic ampersand included, so "&Save" matches and
// "Save" does not. Returns null when no action matches, which callers check before they trigger
// it.
QAction* menuAction(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Lists the batch windows that are on screen. Qt still counts a closed window among the top-level
// widgets until it is deleted, so the visibility test keeps such leftovers out of the tests'
// window counts.
QList<NewBatchWindow*> batchWindows()
{
    QList<NewBatchWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<NewBatchWindow*>(widget); window && window->isVisible()) {
            windows.append(window);
        }
    }
    return windows;
}

// Reads a whole file, with a marker text for one that cannot be opened. The marker keeps a file
// that was never written apart from one written empty, which fileSaveWritesTheProfile() relies on.
QByteArray fileContents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and again for each row of its _data
// function. No row therefore sees batches, files or stock changes left by another, and the
// absolute row counts and stock figures below hold in whatever order the tests run.
class NewBatchWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void chooserOffersCurrentItemsWithPlans();
    void choosingAnItemProposesItsPreviousGreens_data();
    void choosingAnItemProposesItsPreviousGreens();
    void lossFollowsWeights_data();
    void lossFollowsWeights();
    void loadProfileMakesThePlanTheReference();
    void loadProfileWithoutPlanSaysSo_data();
    void loadProfileWithoutPlanSaysSo();
    void noProfileRegistersWithAnEmptyReference();
    void loadProfileSaysWhatWasNotRead_data();
    void loadProfileSaysWhatWasNotRead();
    void saveStoresTheBatch();
    void longBatchesSaveTheirDuration_data();
    void longBatchesSaveTheirDuration();
    void saveSaysWhatIsMissing_data();
    void saveSaysWhatIsMissing();
    void saveRefusesWeightsItCannotStore_data();
    void saveRefusesWeightsItCannotStore();
    void saveIsSentOnce();
    void unusedCoffeeAndNothingRoastedSave();
    void receivedBatchUnregistersTheWindow();
    void closingUnregistersOnlyTheRegisteredWindow();
    void columnWidthsAreKept();
    void destroyedWindowStoresNoWidths();
    void newBatchOpensAnotherWindowOnTheRoaster();
    void roastingWindowOpensBatchWindowsOnItsRoaster();
    void fileSaveWritesTheProfile();
    void roastedWeightTakesArithmetic();

private:
    // Returns a window on which Save succeeds as it stands. Tests that need a failing save spoil
    // single fields of it afterwards.
    NewBatchWindow* completeWindow(const QString& timestamp, qint64 duration);
    // Runs a statement that yields one number. A result that does not convert to an integer reads
    // as 0.
    int count(const QString& statement);

    // Has to outlive the windows and the roaster of a test, as their storage requests still run
    // against it; cleanup() resets it last.
    std::unique_ptr<TestDatabase> m_database;
    // Stands in for a window that uses the roaster, so that the roaster survives while a test
    // closes its own windows.
    std::unique_ptr<QObject> m_roasterUser;
    // Only observes the roaster. It turns null when the roaster is deleted, which cleanup() waits
    // for after releasing the last user.
    QPointer<Roaster> m_roaster;
};

void NewBatchWindowTest::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
    QVERIFY2(populate(*m_database), qPrintable(m_database->errorString()));
    storage()->sendReset();
    writeRoasterSettings();
    // The roaster settings are written before the roaster is constructed with their key. No owner
    // is given here: its life ends with its last user.
    m_roaster = new Roaster(QLatin1String(RoasterKey));
    m_roasterUser = std::make_unique<QObject>();
    m_roaster->addUser(m_roasterUser.get());
}

void NewBatchWindowTest::cleanup()
{
    // Windows are closed before the roaster's user is released, since open windows work on that
    // roaster too.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<NewBatchWindow*>(widget)) {
            widget->close();
        }
    }
    // Closing a window may only schedule its deletion. One turn of the event loop and an explicit
    // delivery of the deferred deletes make sure the windows are gone before the roaster is
    // expected to go.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_roasterUser.reset();
    QTRY_VERIFY(m_roaster.isNull());
    // Requests still under way are finished while their database exists.
    QVERIFY(flushStorage());
    m_database.reset();
}

int NewBatchWindowTest::count(const QString& statement)
{
    // An invalid variant also converts to 0, so a comparison with 0 would not tell an empty result
    // from a failed one; the counts expected in these tests are above 0.
    return m_database->value(statement).toInt();
}

// A window that holds a finished batch and everything a save needs.
NewBatchWindow* NewBatchWindowTest::completeWindow(const QString& timestamp, qint64 duration)
{
    NewBatchWindow* window = openWindow(m_roaster);
    // Choosing this item also proposes its previous green coffees, 10 of Kenya AA and 5 of Brazil
    // Cerrado, so no green row has to be added. The result is not checked with QVERIFY, because
    // that macro returns without a value and cannot be used in a function that returns one.
    chooseItem(window, QStringLiteral("House Blend"));
    // The window is registered and given its start time before the batch arrives. A batch without
    // a start time cannot be saved, as saveSaysWhatIsMissing() shows.
    clickButton(window, QStringLiteral("No Profile"));
    window->setTimestamp(timestamp);
    window->setBatchData(makeBatch(duration, window));
    // With 15 of green coffee this is a loss of 3 in 15, or 20%.
    setRoastedWeight(window, QStringLiteral("12"));
    return window;
}

void NewBatchWindowTest::chooserOffersCurrentItemsWithPlans()
{
    NewBatchWindow* window = openWindow(m_roaster);
    QAbstractItemModel* items = itemChooser(window)->model();
    // The columns are the name, the item's id, the id of its stored plan, and the ids and weights
    // of the green coffees in its previous batch. An empty cell means there is no plan or no
    // previous batch.
    QCOMPARE(items->columnCount(), 5);
    // The blank choice comes first and the items follow by name. Other tests depend on these
    // positions: index 0 clears the choice, and row 3 is House Blend in saveStoresTheBatch().
    const QList<QStringList> expected{
        {"", "", "", "", ""},
        {"Decaf Night", "202", "", "{103}", "{8}"},
        {"Espresso", "203", "", "", ""},
        {"House Blend", "201", "501", "{101,102}", "{10,5}"},
    };
    for (int row = 0; row < expected.size(); ++row) {
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(items->index(row, column).data().toString(), expected.at(row).at(column));
        }
    }

    QCOMPARE(window->windowTitle(), QString("New Batch - Marvok 2"));
    QVERIFY(chooseItem(window, "Espresso"));
    QCOMPARE(window->windowTitle(), QString("New Batch - Espresso - Marvok 2"));
    // Going back to the blank row must take the item out of the title again, not leave the last
    // one standing.
    itemChooser(window)->setCurrentIndex(0);
    QCOMPARE(window->windowTitle(), QString("New Batch - Marvok 2"));

    // The coffee editor offers the coffees in stock only, by name.
    auto* table = window->findChild<QTableView*>();
    // Opens the editor in the coffee column of the first row. The editor exists only while the
    // cell is being edited, so it has to be looked up among the table's children afterwards.
    table->edit(green(window)->index(0, 1));
    QComboBox* editor = nullptr;
    for (QComboBox* box : table->findChildren<QComboBox*>()) {
        editor = box;
    }
    QVERIFY(editor);
    // The third coffee, 103, has a stock of 0 and is left out.
    QCOMPARE(editor->count(), 2);
    QCOMPARE(editor->itemText(0), QString("Brazil Cerrado (102)"));
    QCOMPARE(editor->itemText(1), QString("Kenya AA (101)"));
}

void NewBatchWindowTest::choosingAnItemProposesItsPreviousGreens_data()
{
    QTest::addColumn<QString>("item");
    // Each entry describes one table row as coffee, weight and stock, separated by bars, matching
    // model columns 1 to 3.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");

    QTest::newRow("previous batch in stock")
        << "House Blend"
        << QStringList{"Kenya AA (101)|10|150 (1.14 bags)", "Brazil Cerrado (102)|5|66"} << "15.00";
    // Its previous batch used coffee 103, of which nothing is left, so nothing is proposed
    // although a previous batch exists.
    QTest::newRow("previous coffee used up") << "Decaf Night" << QStringList{} << "0.00";
    QTest::newRow("never roasted") << "Espresso" << QStringList{} << "0.00";
}

void NewBatchWindowTest::choosingAnItemProposesItsPreviousGreens()
{
    QFETCH(QString, item);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);

    NewBatchWindow* window = openWindow(m_roaster);
    // Start from another item's coffees, so that the choice must replace them.
    QVERIFY(chooseItem(window, "House Blend"));
    // Espresso was never roasted, so this step also has to empty the table that House Blend
    // filled.
    QVERIFY(chooseItem(window, "Espresso"));
    QVERIFY(chooseItem(window, item));
    GreenSelectionModel* model = green(window);
    // The model keeps one empty row after the filled ones for the next coffee, so an item without
    // a proposal still shows one row.
    QCOMPARE(model->rowCount(), rows.size() + 1);
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows.at(row).split('|');
        QCOMPARE(model->index(row, 1).data().toString(), cells.at(0));
        QCOMPARE(model->index(row, 2).data().toString(), cells.at(1));
        QCOMPARE(model->index(row, 3).data().toString(), cells.at(2));
    }
    QCOMPARE(labelText(window, "greenTotal"), total);
}

void NewBatchWindowTest::lossFollowsWeights_data()
{
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QString>("roasted");
    QTest::addColumn<QString>("loss");

    // The loss is the green weight minus the roasted weight, divided by the green weight. Without
    // green weight there is nothing to divide by, and the label stays empty.
    QTest::newRow("no green weight") << QStringList{} << "8"
                                     << "";
    // A missing roasted weight counts as 0, so all of the green coffee is lost.
    QTest::newRow("no roasted weight") << QStringList{"10"} << ""
                                       << "100.00%";
    QTest::newRow("roasted weight") << QStringList{"10"} << "8.5"
                                    << "15.00%";
    // The rows are summed first: 6 and 2 make 8, and 1.2 lost of 8 is 15%.
    QTest::newRow("two coffees") << QStringList{"6", "2"} << "6.8"
                                 << "15.00%";
    // Text that is no number counts as 0 in the label, just like an empty field. Only saving
    // rejects it.
    QTest::newRow("roasted weight not a number") << QStringList{"10"} << "heavy"
                                                 << "100.00%";
}

void NewBatchWindowTest::lossFollowsWeights()
{
    QFETCH(QStringList, weights);
    QFETCH(QString, roasted);
    QFETCH(QString, loss);

    NewBatchWindow* window = openWindow(m_roaster);
    QVERIFY(chooseItem(window, "Espresso"));
    // The roasted weight goes in before the green coffees, so the label must follow changes to the
    // table. The second half of the test covers the other direction, a change of the roasted
    // weight.
    setRoastedWeight(window, roasted);
    for (const QString& weight : weights) {
        addGreen(window, Kenya, weight);
    }
    QCOMPARE(labelText(window, "loss"), loss);

    // Typing changes the loss at once.
    if (!weights.isEmpty()) {
        // A roasted weight of 4 gives 60.00% for 10 of green coffee and 50.00% for 8. The expected
        // text is computed from the model's own total, so it fits each data row.
        setRoastedWeight(window, "4");
        const double total = green(window)->totalWeight();
        QCOMPARE(labelText(window, "loss"),
                 QString("%1%").arg((total - 4) / total * 100, 0, 'f', 2));
    }
}

void NewBatchWindowTest::loadProfileMakesThePlanTheReference()
{
    NewBatchWindow* window = openWindow(m_roaster);
    QVERIFY(chooseItem(window, "House Blend"));
    clickButton(window, "Load Profile");
    // The plan comes from the database, so the window registers only some time after the click.
    // Registration is the sign that the plan has been handled, and the checks below may then run
    // without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(m_roaster->getBatchWindow(), window, 20000);
    QCOMPARE(m_roaster->windowTitle(), QString("House Blend plan"));
    Batch* reference = m_roaster->getReferenceBatch();
    QVERIFY(reference->getColumn("Bean"));
    // Times are in milliseconds: the stored plan runs for ten minutes.
    QCOMPARE(reference->untranslatedMaxTime(), qint64(600000));
}

void NewBatchWindowTest::loadProfileWithoutPlanSaysSo_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    // Espresso is a valid choice but has no stored plan, while the blank item gives nothing to
    // look up. The two cases get different advice.
    QTest::newRow("item without plan")
        << "Espresso"
        << "No roasting plan is stored for Espresso. Choose \"No Profile\" to roast without one.";
    QTest::newRow("blank item") << ""
                                << "Choose the roasted coffee whose roasting plan to load.";
}

void NewBatchWindowTest::loadProfileWithoutPlanSaysSo()
{
    QFETCH(QString, item);
    QFETCH(QString, message);

    NewBatchWindow* window = openWindow(m_roaster);
    QVERIFY(chooseItem(window, item));
    clickButton(window, "Load Profile");
    // The reply names the item asked for, even once another is chosen.
    QVERIFY(chooseItem(window, "House Blend"));
    // The checks below expect that something did not happen, so a possible reply must have arrived
    // before they run. Without this wait they could pass simply by being too early.
    QVERIFY(flushStorage());
    QCOMPARE(labelText(window, "message"), message);
    // A failed load must not register the window, or the roaster would hand its next batch to a
    // window whose user still has to decide about the profile.
    QCOMPARE(m_roaster->getBatchWindow(), nullptr);
    QCOMPARE(m_roaster->windowTitle(), QString());
}

void NewBatchWindowTest::noProfileRegistersWithAnEmptyReference()
{
    NewBatchWindow* window = openWindow(m_roaster);
    QVERIFY(chooseItem(window, "House Blend"));
    clickButton(window, "Load Profile");
    // Loads a plan first, so that the roaster has a reference and a title for the second window to
    // clear.
    QTRY_COMPARE_WITH_TIMEOUT(m_roaster->getBatchWindow(), window, 20000);

    NewBatchWindow* other = openWindow(m_roaster);
    clickButton(other, "No Profile");
    // The registration moves from the first window to this one: the roaster holds one batch window
    // at a time. No retry is needed, since "No Profile" asks storage for nothing and takes effect
    // within the click.
    QCOMPARE(m_roaster->getBatchWindow(), other);
    QCOMPARE(m_roaster->getReferenceBatch()->columns(), 0);
    QCOMPARE(m_roaster->windowTitle(), QString());
}

void NewBatchWindowTest::loadProfileSaysWhatWasNotRead_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("plan");
    QTest::addColumn<QString>("message");
    // The time in milliseconds up to which the reference holds data after the failed or partial
    // read.
    QTest::addColumn<qint64>("readUntil");

    const QByteArray whole = planDocument();
    // The document is cut just before the measurement at 5:00, so the last complete one is at
    // 4:59, or 299000 ms. What was read up to there is kept as the reference.
    QTest::newRow("cut off")
        << "Decaf Night" << whole.left(whole.indexOf("<time>05:00.000</time>"))
        << "\"Stored plan\" was read only in part: it ends early, at line 1207, column 12. "
           "Waiting for the batch: start and end it on the roaster."
        << qint64(299000);
    // Nothing can be read here, so the reference ends at 0. The window still registers and waits
    // for its batch, as it does after a partial read.
    QTest::newRow("not a profile")
        << "Espresso" << QByteArray("not a profile")
        << "\"Stored plan\" was not loaded: its XML is not well-formed at line 1, column 1 (Start "
           "tag expected). Waiting for the batch: start and end it on the roaster."
        << qint64(0);
}

void NewBatchWindowTest::loadProfileSaysWhatWasNotRead()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, plan);
    QFETCH(QString, message);
    QFETCH(qint64, readUntil);

    QSqlQuery file(m_database->connection());
    file.prepare(QStringLiteral("INSERT INTO files (id, name, type, file) VALUES "
                                "(502, 'Stored plan', 'profile', :file)"));
    // The plan is bound rather than put into the statement text, as it is raw bytes full of quotes
    // and markup.
    file.bindValue(QStringLiteral(":file"), plan);
    QVERIFY2(file.exec(), qPrintable(file.lastError().text()));
    // Links the file to the item. Neither item used here has a plan of its own in the populated
    // data, so this one is what "Load Profile" finds. It is stored before the window opens, so the
    // window's list of items already includes it.
    QVERIFY2(m_database->exec(QStringLiteral("INSERT INTO item_files (time, item, files) SELECT "
                                             "'2026-01-05 08:00', id, '{502}' FROM items "
                                             "WHERE name = '%1'")
                                  .arg(item)),
             qPrintable(m_database->errorString()));

    NewBatchWindow* window = openWindow(m_roaster);
    QVERIFY(chooseItem(window, item));
    clickButton(window, "Load Profile");
    // Even a plan that cannot be read ends in a registered window, unlike a missing one, so the
    // wait is the same for both rows.
    QTRY_COMPARE_WITH_TIMEOUT(m_roaster->getBatchWindow(), window, 20000);
    QCOMPARE(labelText(window, "message"), message);
    QCOMPARE(m_roaster->getReferenceBatch()->untranslatedMaxTime(), readUntil);
}

void NewBatchWindowTest::saveStoresTheBatch()
{
    qobject_cast<Application*>(QCoreApplication::instance())->setUserName("Beatrice");
    NewBatchWindow* window = openWindow(m_roaster);
    QVERIFY(chooseItem(window, "House Blend"));
    clickButton(window, "No Profile");
    const QString timestamp("2026-02-01 09:15:00.250");
    window->setTimestamp(timestamp);
    Batch* batch = makeBatch(754321, window);
    window->setBatchData(batch);
    // This note is replaced by the edited text below. The log must contain what the field shows at
    // the time of saving, not the notes as they came from the roaster.
    window->appendNote("Drying 4:10");
    // The proposed coffees, one weight corrected and Kenya AA on a second row.
    setGreenWeight(window, 1, "5.5");
    // Kenya AA now stands in row 0 with 10 and in a third row with 2. The save has to add them up
    // to 12, because the log and the stock use one entry per coffee.
    addGreen(window, Kenya, "2");
    setRoastedWeight(window, "14.2");
    window->findChild<QTextEdit*>()->setPlainText("Even colour\nDrying 4:10");
    setChecked(window, "Approved", false);
    // Asks for the profile to be linked to the item as its plan, which the item_files check
    // further down looks for.
    setChecked(window, "Save as Plan", true);
    QCOMPARE(labelText(window, "greenTotal"), QString("17.50"));
    // 12 and 5.5 make 17.5; 14.2 of it came out, so 3.3 of 17.5 is lost, or 18.86% when rounded.
    QCOMPARE(labelText(window, "loss"), QString("18.86%"));

    // The window deletes itself after a successful save, so the raw pointer must not be used past
    // the click. The guard turning null is also the signal that the save is complete and the
    // database can be checked.
    QPointer<NewBatchWindow> guard(window);
    clickButton(window, "Save");
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 20000);

    // The profile is named after the start time and the roasted item.
    const QVariant fileId = m_database->value(
        "SELECT id FROM files WHERE name = '2026-02-01 09:15:00.250 House Blend' AND "
        "type = 'profile' AND note IS NULL");
    QVERIFY(fileId.isValid());
    // Two files were there before; the save adds exactly one.
    QCOMPARE(count("SELECT count(*) FROM files"), 3);
    const QByteArray stored =
        m_database->value(QString("SELECT file FROM files WHERE id = %1").arg(fileId.toInt()))
            .toByteArray();
    // The window is gone, so the expected bytes come from a second batch of the same duration.
    // This works only as long as makeBatch() gives the same data for the same duration.
    QCOMPARE(stored, makeBatch(754321, this)->serialize());

    // Joins the columns into one string for a single comparison. concat_ws skips nulls, so a
    // column left null would drop out of the text and make the comparison fail.
    const QString row =
        QString(
            "SELECT concat_ws('|', unroasted_id::text, unroasted_quantity::text, "
            "unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, annotation, "
            "machine, duration::text, approval, files::text, person) FROM roasting_log "
            "WHERE time = '%1'")
            .arg(timestamp);
    // 754321 ms are 12 minutes and 34.321 seconds. The cleared approval reads as f, and the files
    // column refers to the profile stored just before.
    QCOMPARE(m_database->value(row).toString(),
             QString("{101,102}|{12,5.5}|17.5|201|14.2|ROAST|Even colour\nDrying 4:10|3|"
                     "00:12:34.321|f|{%1}|Beatrice")
                 .arg(fileId.toInt()));
    QCOMPARE(count("SELECT count(*) FROM roasting_log"), 4);

    // One row per coffee, not per table row: the two Kenya AA rows arrive as a single use of 12.
    QCOMPARE(m_database->column(QString("SELECT concat_ws('|', item, quantity, person) FROM use "
                                        "WHERE time = '%1' ORDER BY item")
                                    .arg(timestamp)),
             QVariantList({"101|12|Beatrice", "102|5.5|Beatrice"}));
    QCOMPARE(m_database
                 ->column("SELECT quantity FROM items WHERE id IN (101, 102, 103) "
                          "ORDER BY id")
                 .size(),
             3);
    // The stock falls by what was used: 150 less 12, and 66 less 5.5. Coffee 103 was not in the
    // batch and stays at 0.
    QCOMPARE(m_database->value("SELECT quantity FROM items WHERE id = 101").toDouble(), 138.0);
    QCOMPARE(m_database->value("SELECT quantity FROM items WHERE id = 102").toDouble(), 60.5);
    QCOMPARE(m_database->value("SELECT quantity FROM items WHERE id = 103").toDouble(), 0.0);
    QCOMPARE(m_database
                 ->value(QString("SELECT concat_ws('|', item, files::text) FROM item_files "
                                 "WHERE time = '%1'")
                             .arg(timestamp))
                 .toString(),
             QString("201|{%1}").arg(fileId.toInt()));

    // The next batch of the item starts from this one, with its plan.
    NewBatchWindow* next = openWindow(m_roaster);
    QAbstractItemModel* items = itemChooser(next)->model();
    // The plan column now names the new file instead of 501, and the green coffees are the merged
    // and corrected ones, not those proposed for this batch.
    QCOMPARE(items->index(3, 2).data().toString(), fileId.toString());
    QCOMPARE(items->index(3, 3).data().toString(), QString("{101,102}"));
    QCOMPARE(items->index(3, 4).data().toString(), QString("{12,5.5}"));
}

void NewBatchWindowTest::longBatchesSaveTheirDuration_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("stored");

    // The rows lie on both sides of a full hour, where a duration kept as minutes and seconds
    // would wrap around. The last one is 2 hours, 5 minutes and 3.5 seconds; PostgreSQL drops
    // trailing zeros of the fraction, so it reads 3.5 and not 3.500.
    QTest::newRow("just under an hour") << qint64(3599999) << "00:59:59.999";
    QTest::newRow("one hour") << qint64(3600000) << "01:00:00";
    QTest::newRow("two hours") << qint64(7503500) << "02:05:03.5";
}

void NewBatchWindowTest::longBatchesSaveTheirDuration()
{
    QFETCH(qint64, duration);
    QFETCH(QString, stored);

    // Used as the key to find the row again, so it must not occur in the populated log.
    const QString timestamp("2026-02-02 10:00:00.000");
    QPointer<NewBatchWindow> window = completeWindow(timestamp, duration);
    clickButton(window, "Save");
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
    QCOMPARE(
        m_database
            ->value(
                QString("SELECT duration::text FROM roasting_log WHERE time = '%1'").arg(timestamp))
            .toString(),
        stored);
}

void NewBatchWindowTest::saveSaysWhatIsMissing_data()
{
    // The situation is a plain label that the test turns into steps; a label without a branch of
    // its own just gets the common ones.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing roasted")
        << "unregistered"
        << "Choose \"Load Profile\" or \"No Profile\", then roast the batch.";
    QTest::newRow("batch not ended") << "registered"
                                     << "End the batch on the roaster before saving.";
    QTest::newRow("no start time") << "no timestamp"
                                   << "The batch has no start time: it was started before this "
                                      "window was waiting for it.";
    QTest::newRow("no roasted item") << "blank item"
                                     << "Choose the roasted coffee.";
    QTest::newRow("no green coffee") << "no green"
                                     << "Choose the green coffees of the batch.";
    QTest::newRow("negative coffee weight")
        << "negative weight"
        << "The weight of Kenya AA (101) must be a number of at least 0.";
    QTest::newRow("weight without coffee") << "no coffee"
                                           << "Row 3 has a weight but no coffee.";
    QTest::newRow("roasted weight not a number")
        << "roasted text"
        << "The roasted weight must be a number of at least 0.";
    // This label has no branch in the test. Most of the other rows lack a roasted weight too and
    // yet expect another message, which shows that the missing roasted weight is reported after
    // those problems.
    QTest::newRow("no roasted weight") << "complete but for the roasted weight"
                                       << "Enter the roasted weight.";
}

void NewBatchWindowTest::saveSaysWhatIsMissing()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);

    NewBatchWindow* window = openWindow(m_roaster);
    QVERIFY(chooseItem(window, "House Blend"));
    // The steps build up: "unregistered" stops before registering, "registered" stops before a
    // batch arrives, and the remaining situations get both, with only the start time left out for
    // "no timestamp".
    if (situation != "unregistered") {
        clickButton(window, "No Profile");
    }
    if (situation != "unregistered" && situation != "registered") {
        if (situation != "no timestamp") {
            window->setTimestamp("2026-02-03 10:00:00.000");
        }
        window->setBatchData(makeBatch(600000, window));
    }
    if (situation == "blank item") {
        itemChooser(window)->setCurrentIndex(0);
    } else if (situation == "no green") {
        // Changing to an item without a previous batch empties the table of green coffees, while
        // an item stays chosen.
        QVERIFY(chooseItem(window, "Espresso"));
    } else if (situation == "negative weight") {
        setGreenWeight(window, 0, "-1");
    } else if (situation == "no coffee") {
        GreenSelectionModel* model = green(window);
        // Row index 2 is the empty row after the two proposed coffees. It gets a weight but no
        // coffee, and the message counts from 1, hence "Row 3".
        model->setData(model->index(2, 1), QVariant());
        setGreenWeight(window, 2, "3");
    } else if (situation == "roasted text") {
        setRoastedWeight(window, "heavy");
    }

    clickButton(window, "Save");
    QCOMPARE(labelText(window, "message"), message);
    // A refused save must leave the button usable, so that the user can correct the entry and try
    // again.
    QVERIFY(pushButton(window, "Save")->isEnabled());
    // If a request had been sent by mistake, it would be finished by now and show up in the
    // counts. The populated data has 3 log rows and 2 files.
    QVERIFY(flushStorage());
    QCOMPARE(count("SELECT count(*) FROM roasting_log"), 3);
    QCOMPARE(count("SELECT count(*) FROM files"), 2);
    QVERIFY(window->isVisible());
}

void NewBatchWindowTest::saveRefusesWeightsItCannotStore_data()
{
    QTest::addColumn<QString>("kenya");
    QTest::addColumn<QString>("brazil");
    QTest::addColumn<QString>("moreKenya");
    QTest::addColumn<QString>("roasted");
    QTest::addColumn<QString>("message");

    // The two green weights replace the proposed 10 and 5. A third weight, if given, goes into
    // another Kenya AA row. Several messages are only the beginning of the text, which is why the
    // test compares with startsWith().
    QTest::newRow("green weight far beyond the stock")
        << "1e23"
        << "5"
        << ""
        << "12"
        << "The weight of Kenya AA (101) is too large to store: at most 999999999999.99 can be "
           "stored.";
    QTest::newRow("infinite green weight") << "inf"
                                           << "5"
                                           << ""
                                           << "12"
                                           << "The weight of Kenya AA (101) is too large";
    // "nan" and "inf" convert to a double without an error, so a check for a failed conversion
    // does not catch them, and comparisons with nan are always false. They need tests of their
    // own.
    QTest::newRow("green weight no number") << "nan"
                                            << "5"
                                            << ""
                                            << "12"
                                            << "The weight of Kenya AA (101) is not a number.";
    // The weight is above 0 but would be stored as 0. That differs from a typed 0, which is
    // accepted as a coffee that was not used.
    QTest::newRow("green weight that rounds to nothing")
        << "1e-13"
        << "5"
        << ""
        << "12"
        << "The weight of Kenya AA (101) is too small to store: 1e-13 would be stored as 0.";
    // Each row alone is below the limit, but together they make 1.2e12. The limit has to be
    // applied to the sum per coffee, since that is what gets stored.
    QTest::newRow("two rows of one coffee") << "6e11"
                                            << "5"
                                            << "6e11"
                                            << "12"
                                            << "The weight of Kenya AA (101) is too large";
    // Here each coffee fits even after merging, but the batch total of 1.2e12 does not, so the
    // total needs its own check and message.
    QTest::newRow("two coffees") << "6e11"
                                 << "6e11"
                                 << ""
                                 << "12"
                                 << "The green weight of the batch is too large";
    QTest::newRow("roasted weight beyond any") << "10"
                                               << "5"
                                               << ""
                                               << "1e23"
                                               << "The roasted weight is too large";
    QTest::newRow("roasted weight that rounds to nothing") << "10"
                                                           << "5"
                                                           << ""
                                                           << "1e-13"
                                                           << "The roasted weight is too small";
}

void NewBatchWindowTest::saveRefusesWeightsItCannotStore()
{
    QFETCH(QString, kenya);
    QFETCH(QString, brazil);
    QFETCH(QString, moreKenya);
    QFETCH(QString, roasted);
    QFETCH(QString, message);

    NewBatchWindow* window = completeWindow("2026-02-03 10:00:00.000", 600000);
    setGreenWeight(window, 0, kenya);
    setGreenWeight(window, 1, brazil);
    if (!moreKenya.isEmpty()) {
        addGreen(window, Kenya, moreKenya);
    }
    // Replaces the 12 that completeWindow() entered, so that the weights of the data row are the
    // only reason for a refusal.
    setRoastedWeight(window, roasted);
    clickButton(window, "Save");
    QVERIFY2(labelText(window, "message").startsWith(message),
             qPrintable(labelText(window, "message")));
    QVERIFY(pushButton(window, "Save")->isEnabled());
    QVERIFY(flushStorage());
    QCOMPARE(count("SELECT count(*) FROM roasting_log"), 3);
    QVERIFY(window->isVisible());
    // Everything typed is kept to be corrected.
    QCOMPARE(window->findChild<NumericEdit*>("roastedWeight")->text(), roasted);
    QCOMPARE(green(window)->index(0, 2).data(Qt::EditRole).toString(), kenya);
}

void NewBatchWindowTest::saveIsSentOnce()
{
    const QString timestamp("2026-02-04 11:00:00.000");
    QPointer<NewBatchWindow> window = completeWindow(timestamp, 600000);
    QPushButton* save = pushButton(window, "Save");
    // The first click sends the save and disables the button before it returns, so no second click
    // can slip in while the answer is pending.
    save->click();
    QVERIFY(!save->isEnabled());
    // Calling the slot directly gets past the disabled button, as a shortcut or another caller
    // could, so the window itself must ignore a second save. The click after it covers the button:
    // QAbstractButton does nothing when clicked while disabled.
    window->saveBatch();
    save->click();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
    QVERIFY(flushStorage());
    QCOMPARE(count(QString("SELECT count(*) FROM roasting_log WHERE time = '%1'").arg(timestamp)),
             1);
    // The profile is stored as well as the log row, and a repeated save could duplicate either.
    // Two files existed before.
    QCOMPARE(count("SELECT count(*) FROM files"), 3);
}

void NewBatchWindowTest::unusedCoffeeAndNothingRoastedSave()
{
    // The proposed Brazil Cerrado was not used; nothing came out of the roaster.
    const QString timestamp("2026-02-04 12:00:00.000");
    QPointer<NewBatchWindow> window = completeWindow(timestamp, 600000);
    // An exact 0 means the coffee was not used, so its row is left out of the log altogether. A
    // roasted weight of 0 is stored as it is, unlike an empty field, which is refused.
    setGreenWeight(window, 1, "0");
    setRoastedWeight(window, "0");
    // The window closes itself as the last one, as in the application, where
    // that quits; its batch is saved by then, so nothing asks first.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QStringList questions;
    QTimer watch;
    // Answers a question box if one appears. A modal box would otherwise keep the test waiting;
    // this way its text is recorded and the comparison below names it. The list is declared before
    // the timer, so it outlives the timer whose handler refers to it.
    connect(&watch, &QTimer::timeout, [&questions] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            questions.append(box->text());
            box->button(QMessageBox::Yes)->click();
        }
    });
    watch.start(10);
    clickButton(window, "Save");
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
    // Set back before the checks, so that closing windows in later tests does not quit the
    // application.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(questions, QStringList());
    QCOMPARE(m_database
                 ->value(QString("SELECT concat_ws('|', unroasted_id::text, "
                                 "unroasted_quantity::text, unroasted_total_quantity, "
                                 "roasted_quantity) FROM roasting_log WHERE time = '%1'")
                             .arg(timestamp))
                 .toString(),
             QString("{101}|{10}|10|0"));
}

void NewBatchWindowTest::receivedBatchUnregistersTheWindow()
{
    NewBatchWindow* window = openWindow(m_roaster);
    clickButton(window, "No Profile");
    QCOMPARE(m_roaster->getBatchWindow(), window);
    window->setTimestamp("2026-02-05 08:00:00.000");
    window->setBatchData(makeBatch(600000, window));
    window->appendNote("Development 1:30");
    // The retry allows the window to unregister some time after setBatchData() has returned. The
    // note appended after the batch still has to end up in the text field.
    QTRY_COMPARE(m_roaster->getBatchWindow(), nullptr);
    QCOMPARE(window->findChild<QTextEdit*>()->toPlainText(), QString("Development 1:30"));
    // The window that holds a batch cannot be registered again by mistake.
    clickButton(window, "No Profile");
    clickButton(window, "Load Profile");
    // "Load Profile" might ask storage first, so its effect, if it had one, would show only after
    // this wait.
    QVERIFY(flushStorage());
    QCOMPARE(m_roaster->getBatchWindow(), nullptr);

    // Nor by a profile that arrives after the batch.
    NewBatchWindow* late = openWindow(m_roaster);
    QVERIFY(chooseItem(late, "House Blend"));
    clickButton(late, "Load Profile");
    // The batch is handed over directly after the click, before the stored plan has been answered.
    late->setBatchData(makeBatch(600000, late));
    QVERIFY(flushStorage());
    QCOMPARE(m_roaster->getBatchWindow(), nullptr);
    // The profile still becomes the reference and sets the title; only the registration is
    // withheld, since a window with a batch no longer waits for one.
    QCOMPARE(m_roaster->windowTitle(), QString("House Blend plan"));
}

void NewBatchWindowTest::closingUnregistersOnlyTheRegisteredWindow()
{
    QPointer<NewBatchWindow> first = openWindow(m_roaster);
    QPointer<NewBatchWindow> second = openWindow(m_roaster);
    clickButton(second, "No Profile");
    // The first window never registered, so closing it must leave the second one's registration
    // alone.
    first->close();
    QTRY_VERIFY(first.isNull());
    QCOMPARE(m_roaster->getBatchWindow(), second.data());
    second->close();
    // Unregistering happens during close(), not when the window is deleted later, so the roaster
    // never keeps a closed window as its target.
    QCOMPARE(m_roaster->getBatchWindow(), nullptr);
    QTRY_VERIFY(second.isNull());
    QVERIFY(!m_roaster.isNull());
}

void NewBatchWindowTest::columnWidthsAreKept()
{
    QPointer<NewBatchWindow> window = openWindow(m_roaster);
    auto* table = window->findChild<QTableView*>();
    table->setColumnWidth(1, 234);
    table->setColumnWidth(3, 99);
    QSettings settings;
    // The widths are stored as soon as a column is resized, not when the window closes, and each
    // under its own column number.
    QCOMPARE(settings.value("NewBatchWindow/tableColumnWidths/1").toInt(), 234);
    QCOMPARE(settings.value("NewBatchWindow/tableColumnWidths/3").toInt(), 99);
    window->close();
    QTRY_VERIFY(window.isNull());

    // A newly opened window reads the stored widths, so the user's layout carries over.
    NewBatchWindow* next = openWindow(m_roaster);
    QCOMPARE(next->findChild<QTableView*>()->columnWidth(1), 234);
    QCOMPARE(next->findChild<QTableView*>()->columnWidth(3), 99);
}

void NewBatchWindowTest::destroyedWindowStoresNoWidths()
{
    NewBatchWindow* window = openWindow(m_roaster);
    // Lets the window be shown fully first, so that its own layout does not change widths after
    // the test values are stored.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Widths stored since, by another window: a window being destroyed has
    // no widths of its own left to write over them.
    QSettings settings;
    for (int column = 0; column < 4; ++column) {
        settings.setValue(QString("NewBatchWindow/tableColumnWidths/%1").arg(column), 77);
    }
    // Deletes the window directly instead of closing it. While the table is torn down its header
    // may still report changed sections, and those must not reach the settings.
    delete window;
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(settings.value(QString("NewBatchWindow/tableColumnWidths/%1").arg(column)).toInt(),
                 77);
    }
}

void NewBatchWindowTest::newBatchOpensAnotherWindowOnTheRoaster()
{
    NewBatchWindow* window = openWindow(m_roaster);
    QAction* newBatch = menuAction(window, "&New Batch");
    QVERIFY(newBatch);
    QCOMPARE(newBatch->shortcut(), QKeySequence(QKeySequence::New));
    newBatch->trigger();
    QList<NewBatchWindow*> windows = batchWindows();
    QCOMPARE(windows.size(), 2);
    // Removes the window the test opened itself, so that the one left is the one the action
    // created.
    windows.removeAll(window);
    NewBatchWindow* other = windows.first();
    // This window was not opened through the fixture, so the test has to wait for its items
    // itself: the blank row and three coffees.
    QTRY_COMPARE_WITH_TIMEOUT(itemChooser(other)->count(), 4, 20000);
    QCOMPARE(other->windowTitle(), QString("New Batch - Marvok 2"));

    // The new window works on the same roaster, independently of the first.
    QCOMPARE(m_roaster->getBatchWindow(), nullptr);
    clickButton(other, "No Profile");
    QCOMPARE(m_roaster->getBatchWindow(), other);
}

void NewBatchWindowTest::roastingWindowOpensBatchWindowsOnItsRoaster()
{
    QPointer<RoastingWindow> roasting = new RoastingWindow(m_roaster);
    roasting->show();
    QAction* newBatch = menuAction(roasting, "&New Batch");
    QVERIFY(newBatch);
    // Triggered twice to show that the second call opens a further window instead of raising the
    // first.
    newBatch->trigger();
    newBatch->trigger();
    const QList<NewBatchWindow*> windows = batchWindows();
    QCOMPARE(windows.size(), 2);
    for (NewBatchWindow* window : windows) {
        QTRY_COMPARE_WITH_TIMEOUT(itemChooser(window)->count(), 4, 20000);
    }
    // Each is independent until it registers with the roasting window's roaster.
    QCOMPARE(m_roaster->getBatchWindow(), nullptr);
    clickButton(windows.at(1), "No Profile");
    QCOMPARE(m_roaster->getBatchWindow(), windows.at(1));
    // The other window takes the registration over. Which window comes first in the list does not
    // matter, as both are tried in turn.
    clickButton(windows.at(0), "No Profile");
    QCOMPARE(m_roaster->getBatchWindow(), windows.at(0));

    // Closing the roasting window also deletes it; the batch windows it opened are closed in
    // cleanup().
    roasting->close();
    QTRY_VERIFY(roasting.isNull());
}

void NewBatchWindowTest::fileSaveWritesTheProfile()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString before = directory.filePath("before.xml");
    const QString after = directory.filePath("after.xml");

    NewBatchWindow* window = openWindow(m_roaster);
    QAction* save = menuAction(window, "&Save");
    QVERIFY(save);
    QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));

    // The answer has to be arranged before the action runs, as the file dialog blocks until it is
    // answered.
    answerFileDialog(before);
    save->trigger();
    // Without a batch the file is still created, but empty. A file that was not written would read
    // "(missing)" and fail here.
    QCOMPARE(fileContents(before), QByteArray());

    clickButton(window, "No Profile");
    window->setBatchData(makeBatch(420000, window));
    answerFileDialog(after);
    save->trigger();
    // The file holds the same bytes a save stores in the database, compared with a fresh batch of
    // the same duration.
    QCOMPARE(fileContents(after), makeBatch(420000, this)->serialize());

    // A longer file written before is replaced, not overwritten in part.
    QFile old(before);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    answerFileDialog(before);
    save->trigger();
    QCOMPARE(fileContents(before), makeBatch(420000, this)->serialize());
    QCOMPARE(labelText(window, "message"), QString("The profile is saved to %1.").arg(before));

    // Not even root may create a file there; the window says so.
    answerFileDialog("/proc/marvok-profile.xml");
    save->trigger();
    // Only the beginning is compared, because the reason after the colon comes from the system.
    QVERIFY(labelText(window, "message")
                .startsWith("The profile could not be saved to /proc/marvok-profile.xml: "));
}

void NewBatchWindowTest::roastedWeightTakesArithmetic()
{
    NewBatchWindow* window = openWindow(m_roaster);
    QVERIFY(chooseItem(window, "Espresso"));
    addGreen(window, Kenya, "10");
    auto* field = window->findChild<NumericEdit*>("roastedWeight");
    field->setFocus();
    // While the expression is being typed it is not a number, so the loss is computed with a
    // roasted weight of 0 and reads 100.00%.
    QTest::keyClicks(field, "17-8.5");
    QCOMPARE(labelText(window, "loss"), QString("100.00%"));
    // Return evaluates the expression: 17 less 8.5 leaves 8.5 in the field, and with 10 of green
    // coffee the loss becomes 15.00%.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), QString("8.5"));
    QCOMPARE(labelText(window, "loss"), QString("15.00%"));
}

// The test class is declared in a source file, so the meta-object code that moc generates for it
// has to be included here, after the class. Without it the program would not link.
MARVOK_APPLICATION_TEST_MAIN(NewBatchWindowTest)
#include "tst_newbatchwindow.moc"
