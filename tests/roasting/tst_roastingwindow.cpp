/*
 * Drives whole roasting windows, each around a Roaster built from settings written afresh for the
 * test, and checks what an operator meets: layout, menus, titles, table, notices and remembered
 * sizes. The helpers look up menus, entries and splitters and build a reference profile in memory
 * for the roaster to load. A roaster lives as long as something uses it, so the tests delete
 * windows but no roaster, and one that needs it between windows registers a further user. Tests
 * that open or save a file set the dialog's answer before the call that shows the dialog.
 */
#include "support/FileDialogAnswer.h"
#include "support/RoasterFixture.h"
#include "support/TestMain.h"

#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "batch/MultiBatchModel.h"
#include "batch/ValueColumn.h"
#include "roasting/EmptyDisplay.h"
#include "roasting/GraphWidget.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "roasting/TimerDisplay.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// The search goes through all descendants, so submenus are found from the window as well. Titles
// are compared with their ampersands; no match gives null.
QMenu* menuNamed(QWidget* parent, const QString& title)
{
    for (QMenu* menu : parent->findChildren<QMenu*>()) {
        if (menu->title() == title) {
            return menu;
        }
    }
    return nullptr;
}

// Looks through the menu's own actions and not those of its submenus. The text has to match
// exactly, ampersand included, and no match gives null.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The entries of a menu as text, separators as "-".
QStringList entries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// One measurement per second, both ends included: the default 60 gives 61 values, from 212 at 0 ms
// to 272 at 60000 ms. The first is the boiling point of water in Fahrenheit, which makes the unit
// change in a later test easy to check.
QByteArray referenceProfile(int seconds = 60)
{
    Batch batch;
    auto* column = new ValueColumn(QStringLiteral("Bean"));
    // With the local batch as parent, the column is deleted when the batch goes out of scope; the
    // returned bytes do not depend on either.
    column->setParent(&batch);
    batch.addColumn(column);
    for (int s = 0; s <= seconds; ++s) {
        column->input(Measurement{s * 1000, 212.0 + s});
    }
    return batch.serialize();
}

// The buffer reads straight from the local byte array, so the array has to stay alive until
// loadBatch has returned.
void loadReference(Roaster* roaster, const QString& title)
{
    QByteArray document = referenceProfile();
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    roaster->loadBatch(&buffer, title);
}

// Callers rely on the order: 0 is the outer splitter, 1 the indicators, 2 the table beside the
// graphs, 3 the graphs.
QList<QSplitter*> splittersOf(RoastingWindow* window)
{
    auto* central = qobject_cast<QSplitter*>(window->centralWidget());
    // The indicators scroll sideways when they are wider than the window.
    auto* indicatorRow = qobject_cast<QScrollArea*>(central->widget(0));
    // Null when the first row is not a scroll area, so that the layout test reports the missing
    // splitter instead of crashing on it.
    auto* indicators = indicatorRow ? qobject_cast<QSplitter*>(indicatorRow->widget()) : nullptr;
    // Only direct children are searched, so the graph splitter nested further down cannot be taken
    // for this one.
    QSplitter* dataViews =
        central->widget(1)->findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    auto* graphs = qobject_cast<QSplitter*>(dataViews->widget(1));
    return {central, indicators, dataViews, graphs};
}

} // namespace

class RoastingWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void layoutFollowsTheRoaster();
    void menusAndShortcuts();
    void menuEntriesDriveTheRoaster();
    void titleFollowsTheProfile();
    void splitterStatesPerRoaster();
    void columnWidths();
    void tableFollowsTheNewestRowOncePerPass();
    void closingKeepsTheRoasterForOtherWindows();
    void openRefusesProfilesLargerThanAnyRoast();
    void openSaysWhatWasNotRead();
    void saysWhenNoBatchWindowWaits();
    void noticesShowWhole_data();
    void noticesShowWhole();
    void firstOpeningTakesRoomUpToTheScreen();
    void failedSaveIsSaid();

private:
    // Its key names both the roaster's own settings and the "RoastingWindow/<key>" groups in which
    // a window keeps its state.
    RoasterFixture m_fixture;
};

// Runs before each test function. The fixture is replaced before it is written, so a change one
// test makes to it cannot reach the next.
void RoastingWindowTest::init()
{
    IsolatedSettings::clear();
    m_fixture = RoasterFixture();
    m_fixture.write();
}

void RoastingWindowTest::layoutFollowsTheRoaster()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    QCOMPARE(window->getMachine(), roaster);
    const QList<QSplitter*> splitters = splittersOf(window.get());
    for (QSplitter* splitter : splitters) {
        // Has to come first in the loop: splittersOf can return null entries, and the next check
        // would dereference them.
        QVERIFY(splitter);
        QCOMPARE(splitter->handleWidth(), 3);
    }
    QCOMPARE(splitters.at(0)->orientation(), Qt::Vertical);
    QCOMPARE(splitters.at(1)->orientation(), Qt::Horizontal);
    QVERIFY(!splitters.at(1)->childrenCollapsible());
    QCOMPARE(splitters.at(2)->orientation(), Qt::Horizontal);
    QCOMPARE(splitters.at(3)->orientation(), Qt::Vertical);

    // Indicators between two placeholders, the timer first.
    QSplitter* indicators = splitters.at(1);
    // The roaster's list already counts the timer but not the placeholders, hence 2 more: one at
    // index 0 and one at the end.
    QCOMPARE(indicators->count(), roaster->indicators()->size() + 2);
    QVERIFY(qobject_cast<EmptyDisplay*>(indicators->widget(0)));
    QVERIFY(qobject_cast<TimerDisplay*>(indicators->widget(1)));
    QVERIFY(qobject_cast<EmptyDisplay*>(indicators->widget(indicators->count() - 1)));

    auto* table = qobject_cast<QTableView*>(splitters.at(2)->widget(0));
    QVERIFY(table);
    // The same object and not a copy, so several windows on one roaster show the same rows,
    // resolution and units.
    QCOMPARE(table->model(), roaster->batchesModel());
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(table->focusPolicy(), Qt::NoFocus);
    QCOMPARE(splitters.at(3)->count(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(qobject_cast<GraphWidget*>(splitters.at(3)->widget(i)));
    }

    QStringList buttons;
    // findChildren returns the buttons in the order of their parents' child lists, so the
    // comparison below checks their order as well as their presence.
    for (QPushButton* button : splitters.at(0)->widget(1)->findChildren<QPushButton*>()) {
        buttons.append(button->text());
    }
    QCOMPARE(buttons,
             (QStringList{QStringLiteral("Start Batch"), QStringLiteral("End Batch"),
                          QStringLiteral("First Crack")}));
}

void RoastingWindowTest::menusAndShortcuts()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    QStringList titles;
    for (QAction* action : window->menuBar()->actions()) {
        titles.append(action->text());
    }
    // Other menus (the reports) may stand between the tools and the settings.
    QCOMPARE(titles.first(), QStringLiteral("&File"));
    QCOMPARE(titles.at(1), QStringLiteral("&Batch"));
    QCOMPARE(titles.at(2), QStringLiteral("&Tools"));
    QCOMPARE(titles.last(), QStringLiteral("&Settings"));

    QMenu* file = menuNamed(window.get(), QStringLiteral("&File"));
    // The whole list is compared, so an added, missing or moved entry fails here, and so does a
    // misplaced separator.
    QCOMPARE(entries(file), (QStringList{"&Open", "&Save", "-", "&Quit"}));
    // The standard keys resolve to whatever the platform uses, so the expectation names no key
    // combination of its own.
    QCOMPARE(entry(file, "&Open")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(entry(file, "&Save")->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(entry(file, "&Quit")->shortcut(), QKeySequence(QKeySequence::Quit));

    QMenu* batch = menuNamed(window.get(), QStringLiteral("&Batch"));
    QCOMPARE(entries(batch),
             (QStringList{"&New Batch", "-", "Start Batch", "Stop Batch", "-", "Clear"}));
    QCOMPARE(entry(batch, "&New Batch")->shortcut(), QKeySequence(QKeySequence::New));
    // An empty sequence: this entry has no shortcut that could start a batch by a slip on the
    // keyboard.
    QCOMPARE(entry(batch, "Start Batch")->shortcut(), QKeySequence());
    QCOMPARE(entry(batch, "Clear")->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));

    QMenu* tools = menuNamed(window.get(), QStringLiteral("&Tools"));
    QCOMPARE(entries(tools), (QStringList{"Immediate Translation", "Reset Translation"}));
    QCOMPARE(entry(tools, "Immediate Translation")->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+T")));
    QCOMPARE(entry(tools, "Reset Translation")->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));

    QMenu* settings = menuNamed(window.get(), QStringLiteral("&Settings"));
    QCOMPARE(entries(settings), (QStringList{"Table &Resolution", "Temperature Units"}));
    // This submenu hangs below Settings, yet is looked up from the window, since the search covers
    // all descendants.
    QCOMPARE(entries(menuNamed(window.get(), QStringLiteral("Table &Resolution"))),
             (QStringList{"1 second", "5 seconds", "10 seconds", "15 seconds", "30 seconds",
                          "1 minute"}));
    QMenu* units = menuNamed(window.get(), QStringLiteral("Temperature Units"));
    QCOMPARE(entries(units), (QStringList{"C", "F"}));
    // The units are plain commands: choosing one acts at once, and the menu carries no mark for
    // the current unit.
    QVERIFY(!entry(units, "C")->isCheckable());
}

void RoastingWindowTest::menuEntriesDriveTheRoaster()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    QMenu* batch = menuNamed(window.get(), QStringLiteral("&Batch"));
    // trigger runs the connected code before it returns, so the roaster's state can be checked on
    // the very next line.
    entry(batch, "Start Batch")->trigger();
    QVERIFY(roaster->isRecording());
    entry(batch, "Stop Batch")->trigger();
    QVERIFY(!roaster->isRecording());

    loadReference(roaster, QStringLiteral("plan.xml"));
    MultiBatchModel* model = roaster->batchesModel();
    entry(menuNamed(window.get(), QStringLiteral("Table &Resolution")), "5 seconds")->trigger();
    // Row 1 lies one step of the resolution into the batch: 5000 ms at 5 seconds, 60000 ms at 1
    // minute.
    QCOMPARE(model->timeForRow(1), 5000);
    entry(menuNamed(window.get(), QStringLiteral("Table &Resolution")), "1 minute")->trigger();
    QCOMPARE(model->timeForRow(1), 60000);

    // The reference column follows the live columns in the table.
    const int beanColumn = model->columnCount() - 2;
    // Counted from the right, so the index does not depend on how many live columns the fixture
    // has. The profile puts one more column after this one.
    QCOMPARE(model->headerData(beanColumn, Qt::Horizontal).toString(), QStringLiteral("Bean"));
    QCOMPARE(model->data(model->index(0, beanColumn)).toDouble(), 212.0);
    entry(menuNamed(window.get(), QStringLiteral("Temperature Units")), "C")->trigger();
    // (212 - 32) * 5 / 9 = 100. Going back to F must give 212 again, so a change of unit may not
    // wear away the stored value.
    QCOMPARE(model->data(model->index(0, beanColumn)).toDouble(), 100.0);
    entry(menuNamed(window.get(), QStringLiteral("Temperature Units")), "F")->trigger();
    QCOMPARE(model->data(model->index(0, beanColumn)).toDouble(), 212.0);

    entry(batch, "Clear")->trigger();
    QCOMPARE(roaster->windowTitle(), QString());
    // A longest time of 0 shows that the reference batch itself was emptied and not just the
    // title.
    QCOMPARE(roaster->getReferenceBatch()->untranslatedMaxTime(), 0);
}

void RoastingWindowTest::titleFollowsTheProfile()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> first(new RoastingWindow(roaster));
    QCOMPARE(first->windowTitle(), QStringLiteral("Roasting Window - Marvok"));
    loadReference(roaster, QStringLiteral("plan.xml"));
    // Created after the load, so it has to read the title while it is built; the first window,
    // already open, has to follow the change.
    std::unique_ptr<RoastingWindow> second(new RoastingWindow(roaster));
    QCOMPARE(first->windowTitle(), QStringLiteral("plan.xml - Marvok"));
    QCOMPARE(second->windowTitle(), QStringLiteral("plan.xml - Marvok"));
    roaster->clearAll();
    QCOMPARE(second->windowTitle(), QStringLiteral("Roasting Window - Marvok"));
}

void RoastingWindowTest::splitterStatesPerRoaster()
{
    RoasterFixture other;
    // A second key in the same store, so that the end of the test can tell state kept per roaster
    // from state shared by all.
    other.key = QStringLiteral("fedcba9876543210fedcba9876543210");
    other.write();

    auto* roaster = new Roaster(m_fixture.key);
    // Keeps the roaster alive between its windows, as the launcher does.
    auto keeper = std::make_unique<QObject>();
    roaster->addUser(keeper.get());
    auto* window = new RoastingWindow(roaster);
    window->resize(1200, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QList<QSplitter*> defaults = splittersOf(window);
    // The table gets 400 of every 1000 of the width, the graphs 600.
    const QList<int> dataSizes = defaults.at(2)->sizes();
    // The ratio is checked by cross-multiplying, without division. At a total of 1000, sizes of
    // 400 and 600 give a difference of 0, and each pixel moved across the handle adds 1000, so the
    // limit of 3000 lets through a shift of two pixels.
    QVERIFY(qAbs(dataSizes.at(0) * 600 - dataSizes.at(1) * 400) < 600 * 5);
    const QList<int> graphSizes = defaults.at(3)->sizes();
    QVERIFY(graphSizes.at(0) > 4 * graphSizes.at(1));

    // Clearly different from the defaults just checked; otherwise a window that restored nothing
    // would pass as well.
    defaults.at(2)->setSizes({700, 300});
    defaults.at(3)->setSizes({300, 300, 300});
    QList<QByteArray> saved;
    for (QSplitter* splitter : defaults) {
        // The state is taken after the splitter has fitted the requested numbers to its real
        // width, so the later comparison does not depend on that rounding.
        saved.append(splitter->saveState());
    }
    QPointer<RoastingWindow> closed(window);
    window->close();
    // Deletion follows the close in the event loop. Once the pointer is null both are over, and
    // the next window can read whatever was stored.
    QTRY_VERIFY(!closed);

    auto* again = new RoastingWindow(roaster);
    const QList<QSplitter*> restored = splittersOf(again);
    for (int i = 0; i < restored.size(); ++i) {
        // saveState packs sizes and settings of the splitter into bytes, so equal bytes mean that
        // the whole arrangement came back.
        QCOMPARE(restored.at(i)->saveState(), saved.at(i));
    }
    QSettings settings;
    QVERIFY(settings.contains(QStringLiteral("RoastingWindow/%1/timerSplit").arg(m_fixture.key)));

    auto* otherRoaster = new Roaster(other.key);
    std::unique_ptr<RoastingWindow> fresh(new RoastingWindow(otherRoaster));
    // The other roaster has nothing stored under its key, so it must open with the defaults and
    // not with the sizes just saved for the first.
    QVERIFY(splittersOf(fresh.get()).at(2)->saveState() != saved.at(2));
    // The window goes first and leaves the keeper as the last user; resetting that then lets the
    // roaster go.
    delete again;
    keeper.reset();
}

void RoastingWindowTest::columnWidths()
{
    auto* roaster = new Roaster(m_fixture.key);
    auto* window = new RoastingWindow(roaster);
    auto* table = window->findChild<QTableView*>();
    const int columns = roaster->batchesModel()->columnCount();
    // Columns 0 and 1 are changed below, so there must be at least two.
    QVERIFY(columns >= 2);
    for (int c = 0; c < columns; ++c) {
        QCOMPARE(table->columnWidth(c), 80);
    }
    table->setColumnWidth(0, 123);
    // A hidden column reports a width of 0. The check on key "1" below makes sure that this 0 is
    // not stored as if the operator had chosen it.
    table->setColumnHidden(1, true);
    window->close();
    // Deleted directly, without waiting for the event loop. The roaster goes with its only window,
    // so the pointer may be assigned anew below.
    delete window;

    QSettings settings;
    settings.beginGroup(QStringLiteral("RoastingWindow/%1/tableColumnWidths").arg(m_fixture.key));
    QCOMPARE(settings.value(QStringLiteral("0")).toInt(), 123);
    QVERIFY(!settings.contains(QStringLiteral("1")));
    settings.endGroup();

    // A stored 0 reads as the default width too.
    settings.setValue(QStringLiteral("RoastingWindow/%1/tableColumnWidths/2").arg(m_fixture.key),
                      0);
    roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> reopened(new RoastingWindow(roaster));
    table = reopened->findChild<QTableView*>();
    // Three cases in turn: a stored width, one that was never stored, and one stored as 0.
    QCOMPARE(table->columnWidth(0), 123);
    QCOMPARE(table->columnWidth(1), 80);
    QCOMPARE(table->columnWidth(2), 80);

    // New columns, from a loaded profile, get their stored or default widths.
    settings.setValue(
        QStringLiteral("RoastingWindow/%1/tableColumnWidths/%2").arg(m_fixture.key).arg(columns),
        55);
    loadReference(roaster, QStringLiteral("plan.xml"));
    // The live columns take indices 0 to columns - 1, so this is the first one the profile adds.
    // It did not exist when the window was built; its stored width has to be applied as it
    // appears.
    QCOMPARE(table->columnWidth(columns), 55);
    QCOMPARE(table->columnWidth(columns + 1), 80);
}

void RoastingWindowTest::tableFollowsTheNewestRowOncePerPass()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    window->resize(900, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* table = window->findChild<QTableView*>();
    QScrollBar* scrollBar = table->verticalScrollBar();
    // A twenty-minute reference gives the table rows beyond the live ones.
    QByteArray document = referenceProfile(1200);
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    roaster->loadBatch(&buffer, QStringLiteral("long.xml"));
    QCoreApplication::processEvents();
    // Back to the top before the spy is created, so that neither this move nor the one from
    // loading the profile is counted.
    scrollBar->setValue(0);
    QSignalSpy scrolls(scrollBar, &QScrollBar::valueChanged);

    // Ten minutes of values arriving within one pass of the event loop.
    auto* bean = qobject_cast<ValueColumn*>(roaster->getLiveBatch()->getColumn(0));
    QVERIFY(bean);
    // 601 values, one per second, rising from 300 to 360 over the ten minutes.
    for (qint64 t = 0; t <= 600000; t += 1000) {
        bean->input(Measurement{t, 300.0 + double(t) / 10000});
    }
    // No event has been processed since the values came in, so a scroll counted here would mean
    // one per value instead of one per pass.
    QCOMPARE(scrolls.count(), 0);
    QTRY_COMPARE(scrolls.count(), 1);
    // Leaves time for a second, late scroll to show itself; the check before it would have stopped
    // at the first.
    QTest::qWait(50);
    QCOMPARE(scrolls.count(), 1);

    // The newest row sits in the middle of the view.
    MultiBatchModel* model = roaster->batchesModel();
    const int newest = model->lastRowUpdated();
    QCOMPARE(model->timeForRow(newest), 600000);
    // Rows must remain below the newest one. Near the end of the table the view could not scroll
    // far enough to bring that row to the middle.
    QVERIFY(newest < model->rowCount() - 5);
    const int middleRow = table->rowAt(table->viewport()->height() / 2);
    // One row of tolerance, since the middle of the view may fall on the edge between two rows.
    QVERIFY2(qAbs(middleRow - newest) <= 1,
             qPrintable(QStringLiteral("row %1 in the middle").arg(middleRow)));
}

void RoastingWindowTest::closingKeepsTheRoasterForOtherWindows()
{
    // The pointer turns null when the roaster is deleted, which is how both outcomes are seen:
    // alive after the first window, gone after the second.
    QPointer<Roaster> roaster = new Roaster(m_fixture.key);
    auto* first = new RoastingWindow(roaster);
    auto* second = new RoastingWindow(roaster);
    roaster->startBatch();
    first->close();
    delete first;
    QVERIFY(roaster);
    QVERIFY(roaster->isRecording());
    // The batch is ended through the remaining window's own button, which shows that its controls
    // still reach the roaster.
    for (QPushButton* button : second->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("End Batch")) {
            button->click();
        }
    }
    QVERIFY(!roaster->isRecording());
    // Checked without running the event loop: the roaster must be gone as soon as its last window
    // is.
    delete second;
    // The windows were its only users.
    QVERIFY(!roaster);
}

void RoastingWindowTest::openRefusesProfilesLargerThanAnyRoast()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    QTemporaryDir directory;
    QFile profile(directory.filePath(QStringLiteral("first.xml")));
    QVERIFY(profile.open(QIODevice::WriteOnly));
    profile.write(referenceProfile());
    profile.close();
    // Set beforehand, because openFile shows the dialog and does not return until it has been
    // answered.
    answerFileDialog(profile.fileName());
    window->openFile();
    QCOMPARE(window->windowTitle(), QStringLiteral("first.xml - Marvok"));
    QCOMPARE(roaster->getReferenceBatch()->columnName(0), QStringLiteral("Bean"));
    const qint64 loadedUntil = roaster->getReferenceBatch()->untranslatedMaxTime();

    // A sparse file, so that the test writes nothing of its size.
    QFile huge(directory.filePath(QStringLiteral("huge.xml")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.write(referenceProfile()) > 0);
    // One byte past the limit: 67108865 bytes against 67108864. The message therefore still reads
    // 64.0 MB. As the file begins with a real profile, the refusal is due to its size and not to
    // its first bytes.
    QVERIFY(huge.resize(64 * 1024 * 1024 + 1));
    huge.close();
    answerFileDialog(huge.fileName());
    window->openFile();
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("\"huge.xml\" is not opened: at 64.0 MB it is larger than the 64 MB a "
                            "profile may take."));
    // A refused file leaves the earlier profile in place, title and data alike.
    QCOMPARE(window->windowTitle(), QStringLiteral("first.xml - Marvok"));
    QCOMPARE(roaster->getReferenceBatch()->untranslatedMaxTime(), loadedUntil);
}

void RoastingWindowTest::openSaysWhatWasNotRead()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    QTemporaryDir directory;
    // Reports success as a value, because QVERIFY leaves only the function it stands in and would
    // not end the test from here.
    const auto open = [&window, &directory](const QString& name, const QByteArray& contents) {
        QFile file(directory.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
            return false;
        }
        file.close();
        answerFileDialog(file.fileName());
        window->openFile();
        return true;
    };
    const QByteArray whole = referenceProfile();

    // Cut off in the middle of a tuple: what comes before is shown.
    QVERIFY(open(QStringLiteral("cut.xml"), whole.left(whole.indexOf("<time>00:30.000</time>"))));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("\"cut.xml\" was read only in part: it ends early, at line 127, "
                            "column 12."));
    QCOMPARE(window->windowTitle(), QStringLiteral("cut.xml - Marvok"));
    // The cut falls just before the time of second 30, so the last whole tuple is that of second
    // 29.
    QCOMPARE(roaster->getReferenceBatch()->untranslatedMaxTime(), qint64(29000));

    QVERIFY(open(QStringLiteral("notes.csv"), "BT,300\n"));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("\"notes.csv\" was not loaded: its XML is not well-formed at line 1, "
                            "column 1 (Start tag expected)."));
    // Unlike a file refused for its size, one that cannot be parsed leaves the reference empty:
    // the columns of cut.xml are gone.
    QCOMPARE(roaster->getReferenceBatch()->columns(), 0);

    // A profile read whole leaves nothing said of the others.
    QVERIFY(open(QStringLiteral("whole.xml"), whole));
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    QCOMPARE(roaster->getReferenceBatch()->untranslatedMaxTime(), qint64(60000));
}

void RoastingWindowTest::saysWhenNoBatchWindowWaits()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    std::unique_ptr<RoastingWindow> other(new RoastingWindow(roaster));
    const QString atStart("No batch window is waiting for this batch. To save it to the database, "
                          "choose \"Load Profile\" or \"No Profile\" in a batch window before the "
                          "next \"Start Batch\".");
    const QString atEnd("No batch window has taken this batch. To save it to the database, choose "
                        "\"Load Profile\" or \"No Profile\" in a batch window before the next "
                        "\"Start Batch\".");
    // A missing label gives a text of its own, so it cannot be mistaken for a label that is there
    // but empty.
    const auto noticeOf = [](RoastingWindow* shown) {
        auto* label = shown->statusBar()->findChild<QLabel*>(QStringLiteral("batchNotice"));
        return label ? label->text() : QStringLiteral("(no notice)");
    };
    // The label exists before any batch and is empty until there is something to say.
    QCOMPARE(noticeOf(window.get()), QString());

    roaster->startBatch();
    QCOMPARE(noticeOf(window.get()), atStart);
    QCOMPARE(noticeOf(other.get()), atStart);
    // A window that registers during the batch takes it; one that leaves
    // again does not.
    NewBatchWindow during;
    roaster->setBatchWindow(&during);
    QCOMPARE(noticeOf(window.get()), QString());
    // Null takes the registration back. The batch is still running, so the wording for a running
    // batch returns.
    roaster->setBatchWindow(nullptr);
    QCOMPARE(noticeOf(window.get()), atStart);
    roaster->endBatch();
    QCOMPARE(noticeOf(window.get()), atEnd);
    QCOMPARE(noticeOf(other.get()), atEnd);
    // So does a roasting window opened after the end.
    std::unique_ptr<RoastingWindow> later(new RoastingWindow(roaster));
    QCOMPARE(noticeOf(later.get()), atEnd);
    NewBatchWindow after;
    roaster->setBatchWindow(&after);
    QCOMPARE(noticeOf(window.get()), QString());
    QCOMPARE(noticeOf(later.get()), QString());

    // A batch with a window waiting at its start needs no notice, until the
    // window goes without taking it.
    auto* waiting = new NewBatchWindow;
    roaster->setBatchWindow(waiting);
    roaster->startBatch();
    QCOMPARE(noticeOf(window.get()), QString());
    // Nobody calls setBatchWindow here: the deletion of the waiting window must be noticed by
    // itself and bring the notice back.
    delete waiting;
    QCOMPARE(noticeOf(window.get()), atStart);
    roaster->endBatch();
    QCOMPARE(noticeOf(window.get()), atEnd);
    // The next start leaves the ended batch behind.
    roaster->startBatch();
    QCOMPARE(noticeOf(window.get()), atStart);
    roaster->endBatch();
}

void RoastingWindowTest::noticesShowWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 420;
    // As wide as the screen lets it be.
    QTest::newRow("wide") << 0;
}

void RoastingWindowTest::noticesShowWhole()
{
    QFETCH(int, width);

    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    // The data row cannot know the screen, so 0 stands in until there is a window to ask.
    if (width == 0) {
        width = window->screen()->availableGeometry().width();
    }
    window->resize(width, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // No batch window is registered, so the start puts up the notice whose fit is measured.
    roaster->startBatch();
    QStatusBar* bar = window->statusBar();
    auto* notice = bar->findChild<QLabel*>(QStringLiteral("batchNotice"));
    QVERIFY(notice);
    QVERIFY(!notice->text().isEmpty());
    // Every word of the notice shows: its wrapped lines fit the label and
    // the label the status bar, which holds no blank line beyond the
    // notices' own lines.
    const auto wholeNoticeShows = [&] {
        const QRect inside = notice->contentsRect();
        // The height offered is far more than any notice needs, so the result is the true height
        // of the text wrapped at the label's width. A single word wider than the label shows up as
        // too great a width.
        const QRect needed = notice->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 100000),
                                                                Qt::TextWordWrap, notice->text());
        return needed.width() <= inside.width() && needed.height() <= inside.height()
            && bar->rect().contains(notice->geometry());
    };
    const auto noBlankLine = [&] {
        int tallest = 0;
        // Measures the tallest visible label that wraps, whichever notice it belongs to, at the
        // width it has now.
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            if (label->isVisible() && label->wordWrap()) {
                tallest = std::max(tallest, label->heightForWidth(label->width()));
            }
        }
        // Less than one text line may be left over. With a notice of 32 pixels and lines of 16, a
        // bar of 47 passes and one of 48 fails.
        return bar->height() < tallest + bar->fontMetrics().height();
    };
    // Retried, since the wrapped height depends on a width that the layout may settle only after
    // some passes of the event loop.
    QTRY_VERIFY(wholeNoticeShows());
    QTRY_VERIFY2(noBlankLine(), qPrintable(QString::number(bar->height())));
    roaster->endBatch();
}

void RoastingWindowTest::firstOpeningTakesRoomUpToTheScreen()
{
    auto* roaster = new Roaster(m_fixture.key);
    auto* first = new RoastingWindow(roaster);
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    const QSize available = first->screen()->availableGeometry().size();
    // Each side is limited on its own: with 1366 by 768 available, the window opens at 1280 by
    // 768.
    QCOMPARE(first->size(), QSize(1280, 800).boundedTo(available));

    // Once the operator has sized a window, the next one opens so.
    const QSize chosen = QSize(700, 500).boundedTo(available);
    first->resize(chosen);
    first->close();
    // No event loop pass lies between the close and this line, so the chosen size must have been
    // stored by the time close returned.
    std::unique_ptr<RoastingWindow> second(new RoastingWindow(roaster));
    QCOMPARE(second->size(), chosen);
}

void RoastingWindowTest::failedSaveIsSaid()
{
    auto* roaster = new Roaster(m_fixture.key);
    std::unique_ptr<RoastingWindow> window(new RoastingWindow(roaster));
    // Not even root may create a file there.
    answerFileDialog(QStringLiteral("/proc/marvok-profile.xml"));
    window->saveFile();
    // Only the beginning is compared, because the reason after the colon comes from the system and
    // may differ between machines.
    QVERIFY(window->statusBar()->currentMessage().startsWith(
        QStringLiteral("\"marvok-profile.xml\" could not be saved: ")));
    QVERIFY(!QFile::exists(QStringLiteral("/proc/marvok-profile.xml")));
}

MARVOK_TEST_MAIN(RoastingWindowTest)
#include "tst_roastingwindow.moc"
