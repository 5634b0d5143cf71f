// The roaster configuration window: adding, deleting and renaming roasters,
// and every roaster selector following, in other configuration windows and
// in the launcher too.

#include "acquisition/RoasterSettings.h"
#include "app/Application.h"
#include "app/LaunchWindow.h"
#include "config/RoasterConfigWidget.h"
#include "config/RoasterConfigWindow.h"
#include "support/ApplicationTestMain.h"
#include "support/ConfigForms.h"
#include "widgets/RoasterSelector.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

// Opens real configuration and launcher windows on prepared settings, works their buttons and
// dialogs, and checks both the stored roaster list and what the selectors show. configure writes
// the roasters and must run before the windows that are to list them are opened. Changes made in
// one window reach the others through the running Application, which announces them, so the tests
// need the application main and not the plain one. Windows opened by a test are collected in
// m_windows and deleted by cleanup, so that none follows the changes of the next test.
const QString First = QStringLiteral("aaaa0000000000000000000000000001");
const QString Second = QStringLiteral("bbbb0000000000000000000000000002");
const QString Third = QStringLiteral("cccc0000000000000000000000000003");

// Each roaster gets a name and one device key. The device key gives the deletion tests something
// nested below the group, to show that a deleted roaster loses its whole subtree and a kept one
// does not.
void configure(const QList<std::pair<QString, QString>>& roasters)
{
    QStringList keys;
    QSettings settings;
    for (const auto& [key, name] : roasters) {
        keys.append(key);
        settings.setValue(RoasterSettings::roasterGroup(key) + "/name", name);
        settings.setValue(RoasterSettings::roasterGroup(key) + "/devices/d1/driver", "DI145");
    }
    RoasterSettings::writeKeyList("machineList", keys);
}

RoasterSelector* selectorOf(QWidget* window)
{
    return window->findChild<RoasterSelector*>();
}

QStringList names(RoasterSelector* selector)
{
    QStringList texts;
    for (int i = 0; i < selector->count(); ++i) {
        texts.append(selector->itemText(i));
    }
    return texts;
}

// The hint is one page of the stacked widget. When the current page is no label, the cast gives
// null and the answer is false.
bool showsHint(RoasterConfigWindow* window)
{
    auto* stack = window->findChild<RoasterConfigWidget*>()->findChild<QStackedWidget*>();
    auto* hint = qobject_cast<QLabel*>(stack->currentWidget());
    return hint && hint->text() == QStringLiteral("Select a roaster.");
}

QPushButton* windowButton(RoasterConfigWindow* window, const QString& text)
{
    return qobject_cast<QPushButton*>(ConfigForms::button(window, text));
}

// "New", the name typed, and OK.
void addRoaster(RoasterConfigWindow* window, const QString& name)
{
    // The click returns while the dialog is still open, which lets the code below find and fill
    // it. QVERIFY and QCOMPARE contain a bare return, so a helper using them has to return void.
    windowButton(window, "New")->click();
    auto* dialog = window->findChild<QInputDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("New Roaster"));
    QCOMPARE(dialog->labelText(), QStringLiteral("Roaster Name:"));
    QCOMPARE(dialog->textValue(), QStringLiteral("New Roaster"));
    // A null name keeps the text the dialog offers, while "" is empty but not null and is typed in
    // as an empty name. Testing isEmpty here would lose that difference.
    if (!name.isNull()) {
        dialog->setTextValue(name);
    }
    dialog->accept();
    // Carries out pending deferred deletions at once, without waiting for the event loop.
    // Otherwise a finished dialog still waiting for its deletion could be the one findChild
    // returns on the next call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Delete" and the answer to the question.
void deleteRoaster(RoasterConfigWindow* window, QMessageBox::StandardButton answer)
{
    windowButton(window, "Delete")->click();
    auto* question = window->findChild<QMessageBox*>();
    QVERIFY(question && question->isVisible());
    QCOMPARE(question->windowTitle(), QStringLiteral("Delete Roaster Configuration?"));
    QCOMPARE(question->text(),
             QStringLiteral("Are you sure you want to delete this roaster?\n"
                            "All associated configuration settings will be "
                            "removed."));
    // The answer is clicked on the question's own button, so the window's handling of the reply
    // runs as it does for a user.
    question->button(answer)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// allKeys also returns keys of nested groups, such as devices/d1/driver, so an empty result means
// nothing is left at any depth.
QStringList keysBelow(const QString& group)
{
    QSettings settings;
    settings.beginGroup(group);
    return settings.allKeys();
}

} // namespace

class RoasterConfigWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstRoasterFromNothing();
    void cancelledNameAddsNothing();
    void additionIsSelectedEverywhere();
    void deletingTheSecondOfThree();
    void deletingTheOnlyRoaster();
    void roastersWithoutUsableKeysAreNotOffered();
    void deletionRemovesTheRoasterAskedAbout();
    void returnAnswersNoToTheDeleteQuestion();
    void renameShowsInEverySelector();
    void launcherOpensANewWindowEachTime();

private:
    // QPointer turns null when a window is deleted elsewhere, so cleanup can delete each entry
    // without freeing a window twice.
    QList<QPointer<QWidget>> m_windows;
    template<typename Window>
    Window* open()
    {
        auto* window = new Window;
        window->show();
        m_windows.append(window);
        return window;
    }
};

void RoasterConfigWindowTest::init()
{
    IsolatedSettings::clear();
}

// Runs after a failed test as well. The tracked windows go first; the second loop then finds the
// configuration windows still open, which are those the launcher created and open() never saw.
void RoasterConfigWindowTest::cleanup()
{
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        delete window.data();
    }
    m_windows.clear();
    for (RoasterConfigWindow* window : ConfigForms::openWindows<RoasterConfigWindow>()) {
        delete window;
    }
}

void RoasterConfigWindowTest::firstRoasterFromNothing()
{
    auto* window = open<RoasterConfigWindow>();
    QCOMPARE(window->windowTitle(), QStringLiteral("Marvok - Configure Roasters"));
    QCOMPARE(window->windowSettingsKey(), QStringLiteral("RoasterConfigWindow"));
    QCOMPARE(selectorOf(window)->count(), 0);
    QVERIFY(!windowButton(window, "Delete")->isEnabled());
    QVERIFY(showsHint(window));

    // The spy has to exist before the roaster is added, since it records only signals sent after
    // its creation. The signal's first argument is the new roaster's index, 0 in an empty list.
    QSignalSpy announced(qobject_cast<Application*>(qApp), &Application::roasterListChanged);
    addRoaster(window, QString());
    const QStringList keys = RoasterSettings::roasterKeys();
    QCOMPARE(keys.size(), 1);
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.first().at(0).toInt(), 0);
    QCOMPARE(QSettings().value(RoasterSettings::roasterGroup(keys.first()) + "/name").toString(),
             QStringLiteral("New Roaster"));
    QVERIFY(windowButton(window, "Delete")->isEnabled());
    QVERIFY(!showsHint(window));
    // The tabs loaded the new roaster: the graphs tab wrote its values.
    QCOMPARE(QSettings().value(RoasterSettings::roasterGroup(keys.first()) + "/graphMaxTempF"),
             QVariant(QStringLiteral("500")));
    QCOMPARE(ConfigForms::field<QLineEdit>(window, "Name: ")->text(),
             QStringLiteral("New Roaster"));
}

// A key must not be reserved before the name is accepted: neither the list nor any machines/ group
// may hold a trace of the cancelled roaster.
void RoasterConfigWindowTest::cancelledNameAddsNothing()
{
    auto* window = open<RoasterConfigWindow>();
    windowButton(window, "New")->click();
    window->findChild<QInputDialog*>()->reject();
    QVERIFY(RoasterSettings::roasterKeys().isEmpty());
    QVERIFY(QSettings().allKeys().filter("machines/").isEmpty());
}

void RoasterConfigWindowTest::additionIsSelectedEverywhere()
{
    configure({{First, "Probat"}, {Second, "Diedrich"}});
    auto* launcher = open<LaunchWindow>();
    auto* window = open<RoasterConfigWindow>();
    QCOMPARE(selectorOf(window)->currentIndex(), 0);
    // Empty and repeated names are taken as typed.
    addRoaster(window, "Probat");
    QCOMPARE(RoasterSettings::roasterKeys().size(), 3);
    // New roasters go to the end and the stored order of the others stays. With two configured,
    // the new one has index 2, and the next one 3.
    QCOMPARE(RoasterSettings::roasterKeys().mid(0, 2), QStringList({First, Second}));
    QCOMPARE(selectorOf(window)->currentIndex(), 2);
    QCOMPARE(selectorOf(launcher)->currentIndex(), 2);
    QCOMPARE(names(selectorOf(launcher)), QStringList({"Probat", "Diedrich", "Probat"}));
    addRoaster(window, "");
    QCOMPARE(names(selectorOf(window)).last(), QString());
    QCOMPARE(selectorOf(window)->currentIndex(), 3);
}

void RoasterConfigWindowTest::deletingTheSecondOfThree()
{
    configure({{First, "Probat"}, {Second, "Diedrich"}, {Third, "Loring"}});
    auto* launcher = open<LaunchWindow>();
    auto* window = open<RoasterConfigWindow>();
    selectorOf(window)->setCurrentIndex(1);
    QCOMPARE(ConfigForms::field<QLineEdit>(window, "Name: ")->text(), QStringLiteral("Diedrich"));

    deleteRoaster(window, QMessageBox::No);
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({First, Second, Third}));

    // The launcher is put on Loring, the roaster that survives, while the configuration window
    // stays on Diedrich. That Diedrich is the one deleted shows that a choice made in one selector
    // does not move the other.
    selectorOf(launcher)->setCurrentIndex(2);
    deleteRoaster(window, QMessageBox::Yes);
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({First, Third}));
    QVERIFY(keysBelow(RoasterSettings::roasterGroup(Second)).isEmpty());
    QCOMPARE(keysBelow(RoasterSettings::roasterGroup(Third)).size() > 0, true);
    for (RoasterSelector* selector : {selectorOf(window), selectorOf(launcher)}) {
        QCOMPARE(names(selector), QStringList({"Probat", "Loring"}));
        // Both selectors go back to the first roaster after a deletion, even the launcher's, whose
        // own choice still exists.
        QCOMPARE(selector->currentIndex(), 0);
    }
    QCOMPARE(ConfigForms::field<QLineEdit>(window, "Name: ")->text(), QStringLiteral("Probat"));
}

// With the list empty the window has to return to its starting state: hint shown and "Delete"
// disabled.
void RoasterConfigWindowTest::deletingTheOnlyRoaster()
{
    configure({{First, "Probat"}});
    auto* window = open<RoasterConfigWindow>();
    deleteRoaster(window, QMessageBox::Yes);
    QSettings settings;
    QCOMPARE(settings.value("machineList/size").toInt(), 0);
    QVERIFY(keysBelow(RoasterSettings::roasterGroup(First)).isEmpty());
    QVERIFY(!windowButton(window, "Delete")->isEnabled());
    QVERIFY(showsHint(window));
}

void RoasterConfigWindowTest::roastersWithoutUsableKeysAreNotOffered()
{
    configure({{First, "Probat"}, {Second, "Diedrich"}});
    // A damaged list: the parent of every roaster, and Probat's devices.
    const QStringList damaged{First, QString(), First + "/devices", Second};
    RoasterSettings::writeKeyList("machineList", damaged);
    auto* window = open<RoasterConfigWindow>();
    QCOMPARE(names(selectorOf(window)), QStringList({"Probat", "Diedrich"}));

    // Index 1 in the selector is position 3 in the stored list, as two entries are skipped.
    // Removal therefore has to go by key; by index it would take the empty entry and leave
    // Diedrich listed. The unusable entries stay in the list untouched.
    selectorOf(window)->setCurrentIndex(1);
    deleteRoaster(window, QMessageBox::Yes);
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({First, QString(), First + "/devices"}));
    QVERIFY(keysBelow(RoasterSettings::roasterGroup(Second)).isEmpty());
    QVERIFY(!keysBelow(RoasterSettings::roasterGroup(First) + "/devices").isEmpty());

    // A new roaster is announced at its place among those offered.
    addRoaster(window, "Loring");
    QCOMPARE(names(selectorOf(window)), QStringList({"Probat", "Loring"}));
    // The stored list now has four entries with Loring at position 3, but only two are offered, so
    // the index to select is 1.
    QCOMPARE(selectorOf(window)->currentIndex(), 1);
    QCOMPARE(selectorOf(window)->currentData().toString(), RoasterSettings::roasterKeys().last());
}

void RoasterConfigWindowTest::deletionRemovesTheRoasterAskedAbout()
{
    configure({{First, "Probat"}, {Second, "Diedrich"}});
    auto* window = open<RoasterConfigWindow>();
    auto* other = open<RoasterConfigWindow>();
    // The question is left open on purpose. It concerns Probat, the roaster at index 0 when
    // "Delete" was pressed.
    windowButton(window, "Delete")->click();
    // Meanwhile a roaster is added in another window, and this window's
    // selector moves to it.
    addRoaster(other, "Loring");
    QCOMPARE(selectorOf(window)->currentIndex(), 2);
    auto* question = window->findChild<QMessageBox*>();
    // The key has to be fixed when the question is asked. Reading the selector only now would
    // delete Loring, at index 2, instead of Probat.
    question->button(QMessageBox::Yes)->click();
    const QStringList keys = RoasterSettings::roasterKeys();
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys.first(), Second);
    QCOMPARE(names(selectorOf(other)), QStringList({"Diedrich", "Loring"}));
}

void RoasterConfigWindowTest::returnAnswersNoToTheDeleteQuestion()
{
    configure({{First, "Probat"}, {Second, "Diedrich"}});
    auto* window = open<RoasterConfigWindow>();
    windowButton(window, "Delete")->click();
    auto* question = window->findChild<QMessageBox*>();
    QVERIFY(question && question->isVisible());
    // The key press goes to the focus widget, and there is one only once the question is the
    // active window, hence the wait. Sending it to the "No" button directly would not show which
    // button Return chooses.
    question->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(question));
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!question->isVisible());
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({First, Second}));
    QVERIFY(!keysBelow(RoasterSettings::roasterGroup(First)).isEmpty());
}

void RoasterConfigWindowTest::renameShowsInEverySelector()
{
    configure({{First, "Probat"}, {Second, "Diedrich"}});
    auto* launcher = open<LaunchWindow>();
    auto* editing = open<RoasterConfigWindow>();
    auto* watching = open<RoasterConfigWindow>();
    selectorOf(editing)->setCurrentIndex(1);
    auto* name = ConfigForms::field<QLineEdit>(editing, "Name: ");
    name->clear();
    // Nothing confirms the edit: each typed character is stored and passed on, so the selectors
    // show the unfinished name "Pr".
    QTest::keyClicks(name, "Pr");
    QCOMPARE(QSettings().value(RoasterSettings::roasterGroup(Second) + "/name").toString(),
             QStringLiteral("Pr"));
    for (RoasterSelector* selector :
         {selectorOf(editing), selectorOf(watching), selectorOf(launcher)}) {
        QCOMPARE(names(selector), QStringList({"Probat", "Pr"}));
        QCOMPARE(selector->currentIndex(), 1);
    }
    // The other window moved to the renamed roaster.
    QCOMPARE(selectorOf(watching)->currentData().toString(), Second);
    // The same name as another roaster: both items show it, and the window
    // stays on the one being edited.
    QTest::keyClicks(name, "obat");
    QCOMPARE(names(selectorOf(launcher)), QStringList({"Probat", "Probat"}));
    QCOMPARE(selectorOf(editing)->currentData().toString(), Second);
}

void RoasterConfigWindowTest::launcherOpensANewWindowEachTime()
{
    auto* launcher = open<LaunchWindow>();
    QAction* roasters = ConfigForms::action(launcher, "Roasters");
    QVERIFY(roasters);
    roasters->trigger();
    roasters->trigger();
    const QList<RoasterConfigWindow*> windows = ConfigForms::openWindows<RoasterConfigWindow>();
    QCOMPARE(windows.size(), 2);
    QVERIFY(windows.first() != windows.last());
    // Closing one deletes it and leaves the other.
    QPointer<RoasterConfigWindow> closed = windows.first();
    closed->close();
    QTRY_VERIFY(!closed);
    QVERIFY(windows.last()->isVisible());
}

MARVOK_APPLICATION_TEST_MAIN(RoasterConfigWindowTest)
#include "tst_roasterconfigwindow.moc"
