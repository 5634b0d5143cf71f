/*
 * Checks that the selector follows the list of roasters in the settings. configure() writes the
 * names and the key list, and then either the application's change notification or a direct
 * loadFromSettings() brings the selector up to date. The index passed along says which entry is
 * selected afterwards. Each entry shows the name and carries the key as its data, so the tests
 * compare both.
 */
#include "acquisition/RoasterSettings.h"
#include "app/Application.h"
#include "support/ApplicationTestMain.h"
#include "widgets/RoasterSelector.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

class TestRoasterSelector : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void noRoastersGivesAnEmptySelector();
    void listsRoastersByNameWithTheirKeys();
    void renameKeepsPositionAndKey();
    void additionIsAppendedAndSelected();
    void deletionRemovesExactlyThatRoaster();
    void twoDisappearedRoastersGoOnePerRebuild();
    void indexBeyondTheListSelectsNothing();

private:
    static void configure(const QList<QPair<QString, QString>>& roasters);
    static QStringList keys(const RoasterSelector& selector);
    static QStringList names(const RoasterSelector& selector);
    static Application* application();
};

void TestRoasterSelector::init()
{
    IsolatedSettings::clear();
}

// Replaces the key list but does not erase the name of a roaster left out, so the list alone
// decides what the selector shows.
void TestRoasterSelector::configure(const QList<QPair<QString, QString>>& roasters)
{
    QStringList roasterKeys;
    QSettings settings;
    for (const auto& roaster : roasters) {
        roasterKeys.append(roaster.first);
        // A null name leaves the setting unwritten, which gives a roaster that has a key but no
        // name.
        if (!roaster.second.isNull()) {
            settings.setValue(RoasterSettings::roasterGroup(roaster.first) + "/name",
                              roaster.second);
        }
    }
    settings.sync();
    RoasterSettings::writeKeyList("machineList", roasterKeys);
}

QStringList TestRoasterSelector::keys(const RoasterSelector& selector)
{
    QStringList result;
    for (int i = 0; i < selector.count(); ++i) {
        result.append(selector.itemData(i).toString());
    }
    return result;
}

QStringList TestRoasterSelector::names(const RoasterSelector& selector)
{
    QStringList result;
    for (int i = 0; i < selector.count(); ++i) {
        result.append(selector.itemText(i));
    }
    return result;
}

Application* TestRoasterSelector::application()
{
    // The cast gives null unless the running application object is an Application, so the test
    // main has to create one.
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void TestRoasterSelector::noRoastersGivesAnEmptySelector()
{
    RoasterSelector selector;
    QCOMPARE(selector.count(), 0);
    QCOMPARE(selector.currentIndex(), -1);
    // Connected after construction, so the spy counts only what the notification causes.
    QSignalSpy populated(&selector, &RoasterSelector::hasItems);
    application()->notifyRoasterListChanged();
    QCOMPARE(populated.count(), 1);
    QCOMPARE(populated.first().first().toBool(), false);
}

void TestRoasterSelector::listsRoastersByNameWithTheirKeys()
{
    configure({{"k1", "Probat"}, {"k2", QString()}, {"k3", "Diedrich"}});
    RoasterSelector selector;
    // A roaster without a name keeps its place with an empty text, so positions still agree with
    // the key list.
    QCOMPARE(names(selector), QStringList({"Probat", "", "Diedrich"}));
    QCOMPARE(keys(selector), QStringList({"k1", "k2", "k3"}));
    QCOMPARE(selector.currentIndex(), 0);
}

void TestRoasterSelector::renameKeepsPositionAndKey()
{
    configure({{"k1", "Probat"}, {"k2", "Loring"}});
    RoasterSelector selector;
    QSettings().setValue("machines/k2/name", "Loring S15");
    // The selector started at 0; the index passed here moves it to the renamed roaster.
    application()->notifyRoasterListChanged(1);
    QCOMPARE(names(selector), QStringList({"Probat", "Loring S15"}));
    QCOMPARE(keys(selector), QStringList({"k1", "k2"}));
    QCOMPARE(selector.currentIndex(), 1);
}

void TestRoasterSelector::additionIsAppendedAndSelected()
{
    configure({{"k1", "Probat"}});
    RoasterSelector selector;
    // A second selector shows that the notification reaches every open one, not just the first.
    RoasterSelector other;
    QSignalSpy populated(&selector, &RoasterSelector::hasItems);
    configure({{"k1", "Probat"}, {"k2", "Loring"}});
    application()->notifyRoasterListChanged(1);
    for (RoasterSelector* each : {&selector, &other}) {
        QCOMPARE(keys(*each), QStringList({"k1", "k2"}));
        QCOMPARE(each->currentText(), QStringLiteral("Loring"));
    }
    QCOMPARE(populated.count(), 1);
    QCOMPARE(populated.first().first().toBool(), true);
}

void TestRoasterSelector::deletionRemovesExactlyThatRoaster()
{
    configure({{"k1", "Probat"}, {"k2", "Loring"}, {"k3", "Diedrich"}});
    RoasterSelector selector;
    // The selection sits on k3 beforehand, so ending on k2 shows that the notified index decides
    // and not the old selection.
    selector.setCurrentIndex(2);
    // k1 leaves the list, and k2 and k3 each move up one place.
    configure({{"k2", "Loring"}, {"k3", "Diedrich"}});
    application()->notifyRoasterListChanged(0);
    QCOMPARE(keys(selector), QStringList({"k2", "k3"}));
    QCOMPARE(selector.currentIndex(), 0);
    QCOMPARE(selector.currentData().toString(), QStringLiteral("k2"));
}

// One rebuild removes at most one vanished roaster: the first call drops k1, the second k2. Code
// that deletes several must therefore rebuild after each deletion.
void TestRoasterSelector::twoDisappearedRoastersGoOnePerRebuild()
{
    configure({{"k1", "Probat"}, {"k2", "Loring"}, {"k3", "Diedrich"}});
    RoasterSelector selector;
    configure({{"k3", "Diedrich"}});
    selector.loadFromSettings();
    QCOMPARE(keys(selector), QStringList({"k2", "k3"}));
    selector.loadFromSettings();
    QCOMPARE(keys(selector), QStringList({"k3"}));
}

void TestRoasterSelector::indexBeyondTheListSelectsNothing()
{
    configure({{"k1", "Probat"}});
    RoasterSelector selector;
    // Index 4 lies beyond the single entry. It is not clamped to the last one, so callers must be
    // ready for -1 and invalid data.
    selector.loadFromSettings(4);
    QCOMPARE(selector.currentIndex(), -1);
    QVERIFY(!selector.currentData().isValid());
}

MARVOK_APPLICATION_TEST_MAIN(TestRoasterSelector)
#include "tst_roasterselector.moc"
