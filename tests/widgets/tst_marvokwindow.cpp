/*
 * Tests how windows keep their geometry under a settings key, and how the launcher builds its
 * menus, offers roasters and remembers the one chosen. The tests pass state from one window to the
 * next through QSettings: a window that closes leaves its geometry there, and a window or launcher
 * constructed later picks up what it finds. Expected settings therefore have to be written before
 * the object that reads them is made.
 */
#include "app/LaunchWindow.h"
#include "roasting/Roaster.h"
#include "support/ApplicationTestMain.h"
#include "support/ConfigForms.h"
#include "widgets/MarvokWindow.h"
#include "widgets/OperatorSwitcher.h"
#include "widgets/RoasterSelector.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

class TestMarvokWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void statusBarShowsTheOperatorSwitcher();
    void closedWindowIsDeleted();
    void geometryIsRestoredForTheNextWindowOfItsKind();
    void emptyKeyStoresNothing();
    void unusableGeometryLeavesTheDefault();
    void firstSizeGivesWayToTheStoredGeometry();
    void launcherMenus();
    void launcherOffersUsableRoastersWithinTheList_data();
    void launcherOffersUsableRoastersWithinTheList();
    void roastCoffeeRemembersTheSelection();
};

// Qt Test calls this before each test function and each data row, so no geometry or roaster list
// left by one can decide the outcome of the next.
void TestMarvokWindow::init()
{
    IsolatedSettings::clear();
}

void TestMarvokWindow::statusBarShowsTheOperatorSwitcher()
{
    MarvokWindow window(QStringLiteral("TestWindow"));
    QCOMPARE(window.windowSettingsKey(), QStringLiteral("TestWindow"));
    QVERIFY(window.statusBar()->findChild<OperatorSwitcher*>());
    QVERIFY(!window.parent());
}

void TestMarvokWindow::closedWindowIsDeleted()
{
    // Made on the heap because closing deletes it; the QPointer turns null when that happens.
    QPointer<MarvokWindow> window = new MarvokWindow(QStringLiteral("TestWindow"));
    window->show();
    QVERIFY(window->close());
    // The deletion may wait for the event loop, which this macro keeps running while it checks the
    // pointer.
    QTRY_VERIFY(window.isNull());
}

void TestMarvokWindow::geometryIsRestoredForTheNextWindowOfItsKind()
{
    auto* first = new MarvokWindow(QStringLiteral("TestWindow"));
    first->resize(432, 321);
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // The geometry has to be in the settings by the time close() returns. The window deletes
    // itself after closing, so first must not be used below.
    first->close();
    QVERIFY(QSettings().contains("TestWindow/geometry"));

    auto* second = new MarvokWindow(QStringLiteral("TestWindow"));
    // Compared without showing the window, so the size must have been restored during
    // construction.
    QCOMPARE(second->size(), QSize(432, 321));
    // Never closed, so it does not delete itself.
    delete second;

    // Another kind of window keeps its own geometry.
    MarvokWindow other(QStringLiteral("OtherWindow"));
    QVERIFY(other.size() != QSize(432, 321));
}

void TestMarvokWindow::emptyKeyStoresNothing()
{
    // An empty key leaves no group to store under. The check covers the whole store, so a geometry
    // written under any other name would fail it too.
    auto* window = new MarvokWindow(QString());
    window->show();
    window->close();
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TestMarvokWindow::unusableGeometryLeavesTheDefault()
{
    QSettings().setValue("TestWindow/geometry", QByteArray("not a geometry"));
    // Nothing is stored for this key, so the window shows what the default size is without the
    // test having to name it.
    MarvokWindow reference(QStringLiteral("Fresh"));
    MarvokWindow window(QStringLiteral("TestWindow"));
    QCOMPARE(window.size(), reference.size());
}

namespace {

// A window that asks for a first size as the back-office windows do.
class SizedWindow : public MarvokWindow
{
public:
    explicit SizedWindow(const QString& key)
        : MarvokWindow(key)
    {
        // The base constructor has finished by now, so a stored geometry is already applied and
        // must win over this size.
        resizeUnlessRestored(QSize(610, 410));
    }
};

} // namespace

void TestMarvokWindow::firstSizeGivesWayToTheStoredGeometry()
{
    auto* first = new SizedWindow(QStringLiteral("SizedWindow"));
    QCOMPARE(first->size(), QSize(610, 410));
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // Differs from the first size of 610 by 410, so the second window can only get 500 by 300 from
    // the settings.
    first->resize(500, 300);
    first->close();

    SizedWindow second(QStringLiteral("SizedWindow"));
    QCOMPARE(second.size(), QSize(500, 300));

    // A stored geometry that cannot be applied leaves the first size.
    QSettings().setValue("SizedWindow/geometry", QByteArray("not a geometry"));
    // Here the stored bytes exist but are refused, which must count as not restored: the size is
    // 610 by 410 again, not the 500 by 300 stored before.
    SizedWindow third(QStringLiteral("SizedWindow"));
    QCOMPARE(third.size(), QSize(610, 410));
}

void TestMarvokWindow::launcherMenus()
{
    LaunchWindow launcher;
    // The menus and their entries in order, separators as "-", so that
    // entries added later are held to their places.
    QStringList layout;
    for (QAction* action : launcher.menuBar()->actions()) {
        QStringList entries;
        if (QMenu* menu = action->menu()) {
            for (QAction* entry : menu->actions()) {
                entries.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
            }
        }
        // A menu becomes one string, such as "&File: &Quit", so a moved, renamed or added entry
        // changes the comparison.
        layout.append(action->text() + ": " + entries.join(", "));
    }
    QCOMPARE(layout,
             QStringList({"&File: &Quit",
                          "Reports: Recent Production, Batch Log, Inventory and "
                          "Availability, Invoices, Cost of Green Coffee for Roasted Coffee",
                          "&Settings: Databases, Roasters, Operators"}));
    QVERIFY(launcher.findChild<OperatorSwitcher*>());

    // Matches the whole text including the mnemonic's ampersand, so "&Quit" is found and "Quit" is
    // not. The search goes through all descendants of the launcher, and gives null when nothing
    // matches.
    auto find = [&](const QString& text) -> QAction* {
        for (QAction* action : launcher.findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    };
    QAction* quit = find("&Quit");
    QVERIFY(quit);
    QCOMPARE(quit->shortcut(), QKeySequence(QKeySequence::Quit));

    // Compares the exact class name, so subclasses are not counted, and neither are hidden
    // windows.
    auto windowsOfKind = [](const QString& className) {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->metaObject()->className() == className && widget->isVisible()) {
                ++count;
            }
        }
        return count;
    };
    // Each entry opens a new window of its kind, however many are open.
    const QList<QPair<QString, QString>> entries = {{"Databases", "DatabaseConfigWindow"},
                                                    {"Operators", "OperatorsConfigWindow"}};
    for (const auto& entry : entries) {
        QAction* action = find(entry.first);
        QVERIFY2(action, qPrintable(entry.first));
        action->trigger();
        // Triggered twice because an entry that raised its existing window would leave the count
        // at 1.
        action->trigger();
        QCOMPARE(windowsOfKind(entry.second), 2);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The launcher is left out because it lives on the stack and is still in use until the
        // test returns.
        if (widget != &launcher && qobject_cast<MarvokWindow*>(widget)) {
            widget->close();
        }
    }
}

void TestMarvokWindow::launcherOffersUsableRoastersWithinTheList_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QString>("selected");
    const QStringList both{"k1", "k2"};
    // Entries whose keys name no group of their own: the parent of every
    // roaster, or groups inside roaster k1.
    const QStringList withUnusable{"k1", "", "/", "k1/devices", "k1\\controls", "k2"};
    QTest::newRow("remembered") << both << 1 << "k2";
    QTest::newRow("beyond the list") << both << 5 << "k1";
    QTest::newRow("below the list") << both << -1 << "k1";
    // The remembered index counts the roasters offered, not the entries stored. Index 1 is the
    // empty key in the stored list, but with the unusable entries dropped the offer is k1, k2 and
    // index 1 means k2.
    QTest::newRow("unusable keys left out") << withUnusable << 1 << "k2";
    // Index 2 exists among the six stored entries but not among the two offered, so the selection
    // falls back to the first, k1.
    QTest::newRow("unusable keys, beyond the list") << withUnusable << 2 << "k1";
}

void TestMarvokWindow::launcherOffersUsableRoastersWithinTheList()
{
    QFETCH(QStringList, listed);
    QFETCH(int, remembered);
    QFETCH(QString, selected);
    QSettings settings;
    // The array is stored with entries counted from 1, so listed.at(0) lands in machineList/1/key,
    // while machineSelectionIndex counts from 0.
    settings.beginWriteArray("machineList", int(listed.size()));
    for (int i = 0; i < listed.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue("key", listed.at(i));
    }
    settings.endArray();
    settings.setValue("machines/k1/name", "Probat");
    settings.setValue("machines/k2/name", "Loring");
    settings.setValue("machineSelectionIndex", remembered);
    settings.sync();

    LaunchWindow launcher;
    auto* selector = launcher.findChild<RoasterSelector*>();
    QVERIFY(selector);
    QStringList offered;
    for (int i = 0; i < selector->count(); ++i) {
        // The item data carries the roaster's key; the offer must be the same two keys for every
        // row, whatever else was listed.
        offered.append(selector->itemData(i).toString());
    }
    QCOMPARE(offered, QStringList({"k1", "k2"}));
    QCOMPARE(selector->currentData().toString(), selected);

    // "Roast Coffee" builds the roaster shown, not one for an empty key.
    QAbstractButton* roast = ConfigForms::button(&launcher, "Roast Coffee");
    QVERIFY(roast);
    roast->click();
    QVERIFY(launcher.currentRoaster());
    QCOMPARE(launcher.currentRoaster()->configurationKey(), selected);
    // The click opened a window that the launcher's end need not close. It is recognised by class
    // name, so its header is not needed here.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("RoastingWindow")) {
            window->close();
        }
    }
}

void TestMarvokWindow::roastCoffeeRemembersTheSelection()
{
    QSettings settings;
    // Written by hand in the layout that beginWriteArray() produces: a size, and entries counted
    // from 1. Selector index 1 below is therefore k2.
    settings.setValue("machineList/size", 2);
    settings.setValue("machineList/1/key", "k1");
    settings.setValue("machineList/2/key", "k2");
    settings.sync();

    LaunchWindow launcher;
    launcher.findChild<RoasterSelector*>()->setCurrentIndex(1);
    QAbstractButton* roast = ConfigForms::button(&launcher, "Roast Coffee");
    QVERIFY(roast);
    roast->click();
    // A missing value would read as 0, so choosing index 1 shows that the click really stored the
    // selection.
    QCOMPARE(QSettings().value("machineSelectionIndex").toInt(), 1);
}

MARVOK_APPLICATION_TEST_MAIN(TestMarvokWindow)
#include "tst_marvokwindow.moc"
