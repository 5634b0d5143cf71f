// The launcher's "Roast Coffee": which roaster each roasting window shows and
// how long a replaced roaster lives.

#include "support/ApplicationTestMain.h"
#include "support/RoasterFixture.h"

#include "app/LaunchWindow.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "widgets/RoasterSelector.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

namespace {

// Key of the roaster at index 1 in the list init() writes. Comparing against it tells which of the
// two roasters a window got.
const QString OtherKey = QStringLiteral("fedcba9876543210fedcba9876543210");

// Goes by class, not by visibility, so hidden windows are included.
template<typename Window>
QList<Window*> windowsOf()
{
    QList<Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget)) {
            windows.append(window);
        }
    }
    return windows;
}

// Clicks the first button whose text matches exactly. When there is none, QFAIL marks the test as
// failed but returns only from this helper, so the caller runs on.
void pressButton(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
}

// Presses "Roast Coffee" with the roaster at index chosen and returns the
// roasting window it opened.
RoastingWindow* roastCoffee(LaunchWindow* launcher, int index)
{
    launcher->findChild<RoasterSelector*>()->setCurrentIndex(index);
    // The windows open beforehand are remembered, because the new one can only be told apart by
    // not being among them. If the press opens none, the result is null.
    const QList<RoastingWindow*> before = windowsOf<RoastingWindow>();
    pressButton(launcher, QStringLiteral("Roast Coffee"));
    for (RoastingWindow* window : windowsOf<RoastingWindow>()) {
        if (!before.contains(window)) {
            return window;
        }
    }
    return nullptr;
}

// Works only for windows that delete themselves on closing. That deletion comes later, through the
// event loop, which QTRY_VERIFY keeps running; afterwards the caller's pointer is dangling and
// must not be used.
void closeAndWait(QWidget* window)
{
    QPointer<QWidget> guard(window);
    window->close();
    QTRY_VERIFY(!guard);
}

} // namespace

class RoastCoffeeTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sameRoasterTwiceSharesOneRoaster();
    void launcherKeepsItsRoasterWithoutWindows();
    void anotherRoasterLeavesTheFirstWindowWorking();
    void unusedReplacedRoasterGoesAtOnce();
    void batchWindowKeepsReplacedRoaster();
    void noRoasterConfigured();

private:
    // Made anew by init() for each test. A test that deletes it has to reset or replace it, since
    // cleanup() deletes it again.
    LaunchWindow* m_launcher = nullptr;
};

// Starts each test from empty settings with two roasters in the list: first.key at index 0 and
// OtherKey at index 1. The launcher is created last, when the list is complete.
void RoastCoffeeTest::init()
{
    IsolatedSettings::clear();
    RoasterFixture other;
    other.key = OtherKey;
    other.write();
    RoasterFixture first;
    first.write();
    QSettings settings;
    settings.beginWriteArray(QStringLiteral("machineList"), 2);
    const QStringList keys{first.key, other.key};
    for (int i = 0; i < keys.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("key"), keys.at(i));
    }
    settings.endArray();
    settings.sync();
    m_launcher = new LaunchWindow;
}

void RoastCoffeeTest::cleanup()
{
    // Deleting a window also deletes its menus, which are top-level too.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<MarvokWindow*>(widget) && widget != m_launcher) {
            windows.append(widget);
        }
    }
    // Deleting one window may take others with it. The guarded pointers turn null then, and
    // deleting null does nothing.
    for (const QPointer<QWidget>& window : windows) {
        delete window.data();
    }
    // The launcher goes last and may already be null, as after
    // launcherKeepsItsRoasterWithoutWindows.
    delete m_launcher;
    m_launcher = nullptr;
}

void RoastCoffeeTest::sameRoasterTwiceSharesOneRoaster()
{
    RoastingWindow* first = roastCoffee(m_launcher, 1);
    QVERIFY(first);
    QCOMPARE(QSettings().value(QStringLiteral("machineSelectionIndex")).toInt(), 1);
    QCOMPARE(first->getMachine()->configurationKey(), OtherKey);
    QVERIFY(first->isVisible());
    RoastingWindow* second = roastCoffee(m_launcher, 1);
    QVERIFY(second && second != first);
    // Compares pointers: both windows share one object, not two roasters with equal settings.
    QCOMPARE(second->getMachine(), first->getMachine());
}

void RoastCoffeeTest::launcherKeepsItsRoasterWithoutWindows()
{
    RoastingWindow* window = roastCoffee(m_launcher, 0);
    QPointer<Roaster> roaster = window->getMachine();
    closeAndWait(window);
    // The only window is gone, yet the launcher still counts as a user and keeps the roaster for
    // the next press.
    QVERIFY(roaster);
    QCOMPARE(roastCoffee(m_launcher, 0)->getMachine(), roaster.data());

    // The launcher was its last user.
    for (RoastingWindow* open : windowsOf<RoastingWindow>()) {
        closeAndWait(open);
    }
    delete m_launcher;
    m_launcher = nullptr;
    // Checked without waiting, so the roaster goes together with its last user and not in a later
    // turn of the event loop.
    QVERIFY(!roaster);
}

void RoastCoffeeTest::anotherRoasterLeavesTheFirstWindowWorking()
{
    RoastingWindow* first = roastCoffee(m_launcher, 0);
    QPointer<Roaster> firstRoaster = first->getMachine();
    // Gives the first roaster a running batch, which switching the launcher to another roaster
    // must not end.
    firstRoaster->startBatch();

    RoastingWindow* second = roastCoffee(m_launcher, 1);
    QPointer<Roaster> secondRoaster = second->getMachine();
    QVERIFY(secondRoaster != firstRoaster);
    QCOMPARE(secondRoaster->configurationKey(), OtherKey);
    QCOMPARE(QSettings().value(QStringLiteral("machineSelectionIndex")).toInt(), 1);

    // The first window still drives its roaster.
    QVERIFY(firstRoaster);
    QVERIFY(firstRoaster->isRecording());
    pressButton(first, QStringLiteral("End Batch"));
    QVERIFY(!firstRoaster->isRecording());
    QVERIFY(!secondRoaster->isRecording());

    closeAndWait(first);
    // The launcher has moved on to the second roaster, so the first window was the last user of
    // the first one.
    QVERIFY(!firstRoaster);
    QVERIFY(secondRoaster);
}

void RoastCoffeeTest::unusedReplacedRoasterGoesAtOnce()
{
    RoastingWindow* first = roastCoffee(m_launcher, 0);
    QPointer<Roaster> firstRoaster = first->getMachine();
    closeAndWait(first);
    // Still alive because the launcher holds it. It is gone only once the next press makes the
    // launcher take the other roaster.
    QVERIFY(firstRoaster);
    RoastingWindow* second = roastCoffee(m_launcher, 1);
    QVERIFY(!firstRoaster);
    QCOMPARE(second->getMachine()->configurationKey(), OtherKey);
}

void RoastCoffeeTest::batchWindowKeepsReplacedRoaster()
{
    RoastingWindow* roasting = roastCoffee(m_launcher, 0);
    QPointer<Roaster> roaster = roasting->getMachine();
    QMenu* batchMenu = nullptr;
    for (QMenu* menu : roasting->findChildren<QMenu*>()) {
        if (menu->title() == QLatin1String("&Batch")) {
            batchMenu = menu;
        }
    }
    QVERIFY(batchMenu);
    // Each "New Batch" opens a window of its own on this roaster.
    batchMenu->actions().first()->trigger();
    batchMenu->actions().first()->trigger();
    const QList<NewBatchWindow*> batchWindows = windowsOf<NewBatchWindow>();
    QCOMPARE(batchWindows.size(), 2);
    QVERIFY(batchWindows.at(0)->isVisible());
    pressButton(batchWindows.at(1), QStringLiteral("No Profile"));
    // The roaster points to the window where the button was pressed. The other window never
    // becomes this one here, but still counts as a user below.
    QCOMPARE(roaster->getBatchWindow(), batchWindows.at(1));

    // Takes the users away one by one: the roasting window closes, the launcher switches to the
    // other roaster, then the batch windows close. The roaster must outlive the first batch window
    // and go with the second.
    closeAndWait(roasting);
    roastCoffee(m_launcher, 1);
    QVERIFY(roaster);
    closeAndWait(batchWindows.at(0));
    QVERIFY(roaster);
    closeAndWait(batchWindows.at(1));
    QVERIFY(!roaster);
}

void RoastCoffeeTest::noRoasterConfigured()
{
    // The launcher from init() was created with two roasters in the settings, so it is replaced
    // after the list has been removed.
    delete m_launcher;
    QSettings().remove(QStringLiteral("machineList"));
    m_launcher = new LaunchWindow;
    // An index of -1 leaves nothing selected. The press must still open a window, with a roaster
    // that has no configuration key and a single indicator.
    RoastingWindow* window = roastCoffee(m_launcher, -1);
    QVERIFY(window);
    QVERIFY(window->getMachine());
    QCOMPARE(window->getMachine()->configurationKey(), QString());
    QCOMPARE(window->getMachine()->indicators()->size(), 1);
}

MARVOK_APPLICATION_TEST_MAIN(RoastCoffeeTest)
#include "tst_roastcoffee.moc"
