/*
 * Checks what windows keep in the settings and what the launcher offers. A window is built with a
 * key; closing it stores its geometry under that key, and the next window with the same key takes
 * it over during construction. The launcher tests compare the menus with a fixed layout, open
 * windows through menu entries, and follow the selected roaster into and out of the settings. Heap
 * windows delete themselves after close(), so their raw pointers are not used afterwards.
 */
#include "app/LaunchWindow.h"
#include "support/ApplicationTestMain.h"
#include "widgets/MarvokWindow.h"
#include "widgets/OperatorSwitcher.h"
#include "widgets/RoasterSelector.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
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
    void launcherSelectsTheRememberedRoaster();
    void roastCoffeeRemembersTheSelection();
};

// Qt Test calls this before each test function, so no geometry or roaster list leaks from one test
// into the next.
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
    // QPointer becomes null when the window is destroyed, which a raw pointer could not show.
    QPointer<MarvokWindow> window = new MarvokWindow(QStringLiteral("TestWindow"));
    window->show();
    QVERIFY(window->close());
    // Deletion on close happens later, from the event loop; this macro keeps the loop running
    // until the pointer is null or time runs out.
    QTRY_VERIFY(window.isNull());
}

void TestMarvokWindow::geometryIsRestoredForTheNextWindowOfItsKind()
{
    auto* first = new MarvokWindow(QStringLiteral("TestWindow"));
    first->resize(432, 321);
    first->show();
    // The window is really on screen before it closes, so the stored geometry is that of a shown
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(first));
    first->close();
    // Checked without returning to the event loop: the geometry is written during close(), not on
    // later destruction.
    QVERIFY(QSettings().contains("TestWindow/geometry"));

    auto* second = new MarvokWindow(QStringLiteral("TestWindow"));
    // The size is already right before show(), so restoring happens in the constructor.
    QCOMPARE(second->size(), QSize(432, 321));
    // This window was never closed, so it does not delete itself.
    delete second;

    // Another kind of window keeps its own geometry.
    MarvokWindow other(QStringLiteral("OtherWindow"));
    QVERIFY(other.size() != QSize(432, 321));
}

void TestMarvokWindow::emptyKeyStoresNothing()
{
    auto* window = new MarvokWindow(QString());
    window->show();
    window->close();
    // Looks at the whole store, so a geometry saved under some other name would be noticed too.
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TestMarvokWindow::unusableGeometryLeavesTheDefault()
{
    QSettings().setValue("TestWindow/geometry", QByteArray("not a geometry"));
    // Nothing is stored under this key, so its size is the default to compare with, without a
    // number fixed here.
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
        // The base constructor has run by now, so it is already known whether a stored geometry
        // was applied; only if not does this size count.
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
    // Resized after showing, so the next window must take the size at closing time and not the
    // first one.
    first->resize(500, 300);
    first->close();

    SizedWindow second(QStringLiteral("SizedWindow"));
    QCOMPARE(second.size(), QSize(500, 300));

    // A stored geometry that cannot be applied leaves the first size.
    QSettings().setValue("SizedWindow/geometry", QByteArray("not a geometry"));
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
        // menu() is null for an action that opens no menu; such an action would show up with no
        // entries.
        if (QMenu* menu = action->menu()) {
            for (QAction* entry : menu->actions()) {
                entries.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
            }
        }
        layout.append(action->text() + ": " + entries.join(", "));
    }
    QCOMPARE(layout,
             QStringList({"&File: &Quit",
                          "Reports: Recent Production, Batch Log, Inventory and "
                          "Availability, Invoices, Cost of Green Coffee for Roasted Coffee",
                          "&Settings: Databases, Roasters, Operators"}));
    QVERIFY(launcher.findChild<OperatorSwitcher*>());

    // Matches the exact text, including the & of a mnemonic, and returns null when there is no
    // such action.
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
    // The standard key differs between platforms, so the expected value is looked up and not
    // spelled out.
    QCOMPARE(quit->shortcut(), QKeySequence(QKeySequence::Quit));

    // Compares the exact class name, so derived classes do not count and the window headers are
    // not needed. Hidden windows are left out, which excludes closed ones still awaiting deletion.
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
        // The second trigger must open another window and not bring the first to the front, hence
        // the count of 2.
        action->trigger();
        QCOMPARE(windowsOfKind(entry.second), 2);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The launcher is a local object that ends with its scope, so it is passed over here.
        if (widget != &launcher && qobject_cast<MarvokWindow*>(widget)) {
            widget->close();
        }
    }
}

void TestMarvokWindow::launcherSelectsTheRememberedRoaster()
{
    QSettings settings;
    // This is the layout of a QSettings array: a size and entries counted from 1. The selection
    // index counts from 0, so 1 means k2, the Loring.
    settings.setValue("machineList/size", 2);
    settings.setValue("machineList/1/key", "k1");
    settings.setValue("machineList/2/key", "k2");
    settings.setValue("machines/k1/name", "Probat");
    settings.setValue("machines/k2/name", "Loring");
    settings.setValue("machineSelectionIndex", 1);
    settings.sync();

    LaunchWindow launcher;
    auto* selector = launcher.findChild<RoasterSelector*>();
    QVERIFY(selector);
    QCOMPARE(selector->currentText(), QStringLiteral("Loring"));

    // QSettings objects in one process see each other's changes at once, so the next launcher
    // reads 5. With two roasters it selects nothing and does not fall back to the last one.
    settings.setValue("machineSelectionIndex", 5);
    LaunchWindow beyond;
    QCOMPARE(beyond.findChild<RoasterSelector*>()->currentIndex(), -1);
}

void TestMarvokWindow::roastCoffeeRemembersTheSelection()
{
    QSettings settings;
    settings.setValue("machineList/size", 2);
    settings.setValue("machineList/1/key", "k1");
    settings.setValue("machineList/2/key", "k2");
    settings.sync();

    LaunchWindow launcher;
    launcher.findChild<RoasterSelector*>()->setCurrentIndex(1);
    QPushButton* roast = nullptr;
    for (QPushButton* button : launcher.findChildren<QPushButton*>()) {
        if (button->text() == "Roast Coffee") {
            roast = button;
        }
    }
    QVERIFY(roast);
    roast->click();
    // A missing value would read as 0, so index 1 can only come from a stored selection.
    QCOMPARE(QSettings().value("machineSelectionIndex").toInt(), 1);
}

MARVOK_APPLICATION_TEST_MAIN(TestMarvokWindow)
#include "tst_marvokwindow.moc"
