// The three tabs that list a roaster's entries by key: controls, ranges and
// devices (of both kinds). Each case runs on every one of them.

#include "acquisition/RoasterSettings.h"
#include "config/ButtonDialog.h"
#include "config/ControlConfigPage.h"
#include "config/DI145ConfigDialog.h"
#include "config/DeviceConfigPage.h"
#include "config/Phidget22TemperatureDialog.h"
#include "config/RangeConfigPage.h"
#include "config/RangeSettingsDialog.h"
#include "support/ConfigForms.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>

#include <functional>
#include <memory>

namespace {

const QString RoasterA = QStringLiteral("aaaa0000000000000000000000000001");
// A second roaster for the cases where a page changes over while something is open, or where one
// of two roasters is deleted.
const QString RoasterB = QStringLiteral("bbbb0000000000000000000000000002");

// What differs between the tabs.
struct Kind
{
    // The page has no parent and belongs to the caller.
    std::function<QScrollArea*()> make;
    // Takes the page as its base class, since setKey is declared by the page classes and not by
    // QScrollArea.
    std::function<void(QScrollArea*, const QString&)> setKey;
    // Starts a new entry on the page, as the user would.
    std::function<void(QScrollArea*)> openNew;
    // Despite its name it opens nothing: it looks up the dialog that is already open, and gives
    // null if there is none.
    std::function<QDialog*()> openDialog;
    // The list of keys and the entries themselves are stored apart: controlList holds the order,
    // and the group controls holds the values of each key.
    QString listKey;
    QString groupName;
    QString editText;
    QString deleteText;
    // The name a new entry's dialog stores when accepted at once.
    QString newName;
    // What an entry needs so that its dialog opens for editing.
    QVariantMap editable;
};

// The cast gives null for a page of another class, so the make and setKey of one Kind must name
// the same class.
template<typename Page>
std::function<void(QScrollArea*, const QString&)> keySetter()
{
    return [](QScrollArea* page, const QString& key) { qobject_cast<Page*>(page)->setKey(key); };
}

// Looks for an action with this text first and for a button only if there is none. If neither
// exists nothing happens, and the test notices at its check for the open dialog.
std::function<void(QScrollArea*)> trigger(const QString& text)
{
    // The text is captured by value because the returned function is used long after this call has
    // ended.
    return [text](QScrollArea* page) {
        if (QAction* action = ConfigForms::action(page, text)) {
            action->trigger();
        } else if (QAbstractButton* button = ConfigForms::button(page, text)) {
            button->click();
        }
    };
}

// Translates a row's name into everything the tests need. The values are given in the order in
// which Kind declares its fields, so a new field has to be added at the same place in every
// return.
Kind kind(const QString& name)
{
    if (name == "controls") {
        return {[] { return new ControlConfigPage; },
                keySetter<ControlConfigPage>(),
                trigger("Button"),
                [] { return ConfigForms::openDialog<ButtonDialog>(); },
                "controlList",
                "controls",
                "Edit Control",
                "Delete Control",
                "Button",
                {{"controlType", "Button"}}};
    }
    if (name == "ranges") {
        return {[] { return new RangeConfigPage; },
                keySetter<RangeConfigPage>(),
                trigger("New Range"),
                [] { return ConfigForms::openDialog<RangeSettingsDialog>(); },
                "rangeList",
                "ranges",
                "Edit Range",
                "Delete Range",
                "New Range",
                {}};
    }
    // Both kinds of device share the page, the list and the groups. They differ in how a new one
    // is started, in the dialog, in the default name and in the stored driver. The two lambdas
    // have types of their own, so each is wrapped in a std::function to give the conditional one
    // common type.
    const bool di145 = name == "DI-145 devices";
    return {[] { return new DeviceConfigPage; },
            keySetter<DeviceConfigPage>(),
            trigger(di145 ? "DATAQ DI-145" : "Phidget 22 Temperature Channel"),
            di145 ? std::function<QDialog*()>(
                [] { return ConfigForms::openDialog<DI145ConfigDialog>(); })
                  : std::function<QDialog*()>(
                      [] { return ConfigForms::openDialog<Phidget22TemperatureDialog>(); }),
            "deviceList",
            "devices",
            "Edit Device Configuration",
            "Delete Device Configuration",
            di145 ? "DI-145" : "",
            {{"driver", di145 ? "DI145" : "Phidget22Temperature"}}};
}

// For ranges this gives machines, the roaster's key and rangeList, joined by slashes.
QString listPath(const Kind& kind, const QString& roaster)
{
    return QStringLiteral("machines/%1/%2").arg(roaster, kind.listKey);
}

// The place of one entry's values. The key goes in as it is, so an empty key or one with a slash
// in it points at a group that is not an entry.
QString group(const Kind& kind, const QString& roaster, const QString& key)
{
    return QStringLiteral("machines/%1/%2/%3").arg(roaster, kind.groupName, key);
}

// Entries named as their keys, editable, with a value below their group.
void addEntries(const Kind& kind, const QString& roaster, const QStringList& keys)
{
    QSettings settings;
    for (const QString& key : keys) {
        // Each beginGroup needs its endGroup before the next key, or the second entry would end up
        // inside the first.
        settings.beginGroup(group(kind, roaster, key));
        settings.setValue("name", key);
        for (auto it = kind.editable.cbegin(); it != kind.editable.cend(); ++it) {
            settings.setValue(it.key(), it.value());
        }
        // Written for every kind, although only some have channels: it gives the entry a subgroup,
        // so tests can see whether a deletion takes a whole entry or reaches into another.
        settings.setValue("channel1/name", "input");
        settings.endGroup();
    }
    // Replaces the roaster's list with exactly these keys, so a second call for the same roaster
    // would drop the earlier ones from it.
    RoasterSettings::writeKeyList(listPath(kind, roaster), keys);
}

// The texts in row order as the page shows them, which can differ from the settings until the page
// is loaded again.
QStringList listed(QScrollArea* page)
{
    QStringList names;
    auto* model = qobject_cast<QStandardItemModel*>(page->findChild<QListView*>()->model());
    for (int row = 0; row < model->rowCount(); ++row) {
        names.append(model->item(row)->text());
    }
    return names;
}

// Makes the row current, which is what enables the edit and delete buttons and tells them their
// entry.
void select(QScrollArea* page, int row)
{
    auto* view = page->findChild<QListView*>();
    view->setCurrentIndex(view->model()->index(row, 0));
}

// The entry's name field: the only one showing the name it was stored with.
QLineEdit* lineWithText(QDialog* dialog, const QString& text)
{
    // The search goes by the text shown now, so the field has to be found before its text is
    // changed.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        if (edit->text() == text) {
            return edit;
        }
    }
    return nullptr;
}

// The configuration window's deletion of a roaster, as another window does it.
void deleteRoaster(const QString& roaster)
{
    // The second argument lists the keys to go, here just one, and every occurrence of it in the
    // list is removed.
    RoasterSettings::removeFromKeyList("machineList", {roaster}, &RoasterSettings::roasterGroup,
                                       RoasterSettings::Occurrences::All);
}

// OK pressed: nothing stored, the dialog still open and saying why.
void refusesToStore(QDialog* dialog)
{
    // Taken here, after the test has done its deletion, so only the press of OK lies between the
    // two lists. A check that fails leaves this helper but not the test that called it.
    const QStringList before = QSettings().allKeys();
    QVERIFY(ConfigForms::pressOk(dialog));
    QCOMPARE(QSettings().allKeys(), before);
    QVERIFY(dialog->isVisible());
    // The label is found by its object name, so the name is part of what the dialogs must keep.
    auto* notice = dialog->findChild<QLabel*>("notStoredNotice");
    QVERIFY(notice && notice->isVisible());
    QVERIFY2(notice->text().contains("deleted in another window, so nothing was stored"),
             qPrintable(notice->text()));
}

// True only if both buttons are enabled.
bool buttonsEnabled(QScrollArea* page, const Kind& kind)
{
    const bool edit = ConfigForms::button(page, kind.editText)->isEnabled();
    const bool remove = ConfigForms::button(page, kind.deleteText)->isEnabled();
    return edit && remove;
}

// Not the opposite of buttonsEnabled: with just one of the two buttons enabled both functions
// return false, so a half-updated page fails whichever is asked.
bool buttonsDisabled(QScrollArea* page, const Kind& kind)
{
    const bool edit = ConfigForms::button(page, kind.editText)->isEnabled();
    const bool remove = ConfigForms::button(page, kind.deleteText)->isEnabled();
    return !edit && !remove;
}

} // namespace

// Most tests go the same way: makePage builds the page of the current row, addEntries fills the
// settings, setKey loads the page, and the buttons are then pressed as a user would. Results are
// read twice, from the settings and from the page's list. Since a Kind holds all differences, the
// test bodies name no page class, apart from the last two, which build their pages themselves.
class KeyListPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Qt Test pairs a test with its rows by the suffix _data, so each test needs such a function
    // even where it only passes on to kinds.
    void emptyListHasNoEditOrDelete_data() { kinds(); }
    void emptyListHasNoEditOrDelete();
    void newEntryJoinsTheListOnlyWhenAccepted_data() { kinds(); }
    void newEntryJoinsTheListOnlyWhenAccepted();
    void newEntryFollowsTheRoasterItWasOpenedFor_data() { kinds(); }
    void newEntryFollowsTheRoasterItWasOpenedFor();
    void newEntryOutlivesItsPage_data() { kinds(); }
    void newEntryOutlivesItsPage();
    void deleteKeepsTheOthersInOrder_data() { kinds(); }
    void deleteKeepsTheOthersInOrder();
    void entryWithoutUsableKeyIsOnlyDeleted_data();
    void entryWithoutUsableKeyIsOnlyDeleted();
    void buttonsFollowTheSelectionAfterEveryReload_data() { kinds(); }
    void buttonsFollowTheSelectionAfterEveryReload();
    void editRefreshesTheListAfterOk_data() { kinds(); }
    void editRefreshesTheListAfterOk();
    void editStoresNothingOnceDeletedElsewhere_data();
    void editStoresNothingOnceDeletedElsewhere();
    void newEntryStoresNothingOnceItsRoasterIsDeleted_data() { kinds(); }
    void newEntryStoresNothingOnceItsRoasterIsDeleted();
    void entriesOfAnUnknownKindAreListedButNotEdited();
    void deviceToolTipNamesTheDriver();

private:
    // Private and not a slot, so Qt Test does not run it as a test.
    static void kinds();
    // Set by makePage for the current row; a test that does not call it must not use either
    // member.
    Kind m_kind;
    std::unique_ptr<QScrollArea> m_page;
    void makePage();
};

// The names have to agree with those that kind compares against, as one it does not know counts as
// a Phidget22 device there.
void KeyListPagesTest::kinds()
{
    QTest::addColumn<QString>("kindName");
    for (const char* name : {"controls", "ranges", "DI-145 devices", "Phidget22 devices"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void KeyListPagesTest::init()
{
    IsolatedSettings::clear();
}

// Also runs after a failed test. A dialog that such a test left open would otherwise be found by
// openDialog in the next row.
void KeyListPagesTest::cleanup()
{
    m_page.reset();
    for (QDialog* dialog : ConfigForms::openWindows<QDialog>()) {
        // Rejected and not accepted, so that nothing is stored on the way out.
        dialog->reject();
    }
    // Closed dialogs are released by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Needs a kindName column in the test's data. The page is not given a roaster yet, so a test can
// store its entries first and then call setKey.
void KeyListPagesTest::makePage()
{
    QFETCH(QString, kindName);
    m_kind = kind(kindName);
    m_page.reset(m_kind.make());
    m_page->show();
}

void KeyListPagesTest::emptyListHasNoEditOrDelete()
{
    makePage();
    m_kind.setKey(m_page.get(), RoasterA);
    QVERIFY(listed(m_page.get()).isEmpty());
    // Nothing can be selected in an empty list, so both buttons have to be disabled.
    QVERIFY(buttonsDisabled(m_page.get(), m_kind));
    // Pressed anyway, Delete writes the empty list back and nothing else.
    qobject_cast<QPushButton*>(ConfigForms::button(m_page.get(), m_kind.deleteText))->click();
    QVERIFY(RoasterSettings::readKeyList(listPath(m_kind, RoasterA)).isEmpty());
}

// A dialog for a new entry must not leave a key or a group behind when it is cancelled. The first
// half checks this on all stored keys, the second checks what accepting adds.
void KeyListPagesTest::newEntryJoinsTheListOnlyWhenAccepted()
{
    makePage();
    addEntries(m_kind, RoasterA, {"first"});
    m_kind.setKey(m_page.get(), RoasterA);
    // Taken after loading, so anything the page itself might store is already included.
    const QStringList before = QSettings().allKeys();

    m_kind.openNew(m_page.get());
    QDialog* dialog = m_kind.openDialog();
    QVERIFY(dialog);
    dialog->reject();
    QCOMPARE(QSettings().allKeys(), before);
    QCOMPARE(listed(m_page.get()), QStringList({"first"}));

    m_kind.openNew(m_page.get());
    // Waits for the second dialog, as the first one has only just been rejected.
    QTRY_VERIFY(m_kind.openDialog());
    QVERIFY(ConfigForms::pressOk(m_kind.openDialog()));
    const QStringList keys = RoasterSettings::readKeyList(listPath(m_kind, RoasterA));
    QCOMPARE(keys.size(), 2);
    // The new entry goes to the end, so the first place still belongs to the old one.
    QCOMPARE(keys.first(), QStringLiteral("first"));
    // The key of a new entry is made up by the program: 32 hexadecimal digits in lower case, with
    // no slash that could lead into another group.
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(keys.last()).hasMatch());
    QSettings settings;
    QCOMPARE(settings.value(group(m_kind, RoasterA, keys.last()) + "/name").toString(),
             m_kind.newName);
    // The page refreshes itself. For a Phidget22 device the second name is empty, as its dialog
    // starts without one.
    QCOMPARE(listed(m_page.get()), QStringList({"first", m_kind.newName}));
}

// The dialog belongs to the roaster that was shown when it opened. If it asked the page on OK, the
// entry would go to the wrong roaster.
void KeyListPagesTest::newEntryFollowsTheRoasterItWasOpenedFor()
{
    makePage();
    addEntries(m_kind, RoasterB, {"b1"});
    m_kind.setKey(m_page.get(), RoasterA);
    m_kind.openNew(m_page.get());
    QDialog* dialog = m_kind.openDialog();
    QVERIFY(dialog);
    // The page moves on to the other roaster while the dialog is still open for the first one.
    m_kind.setKey(m_page.get(), RoasterB);
    QVERIFY(ConfigForms::pressOk(dialog));

    const QStringList keys = RoasterSettings::readKeyList(listPath(m_kind, RoasterA));
    QCOMPARE(keys.size(), 1);
    QVERIFY(QSettings().contains(group(m_kind, RoasterA, keys.first()) + "/name"));
    QCOMPARE(RoasterSettings::readKeyList(listPath(m_kind, RoasterB)), QStringList({"b1"}));
    // The page goes on showing its present roaster, so the entry stored elsewhere must not turn up
    // in its list.
    QCOMPARE(listed(m_page.get()), QStringList({"b1"}));
}

void KeyListPagesTest::newEntryOutlivesItsPage()
{
    makePage();
    m_kind.setKey(m_page.get(), RoasterA);
    m_kind.openNew(m_page.get());
    // A QPointer turns null when its object is deleted, which the last check waits for.
    QPointer<QDialog> dialog = m_kind.openDialog();
    QVERIFY(dialog);
    // The window with the page is closed while the dialog is still open.
    m_page.reset();
    // Must store without the page, so what the dialog does on OK may not rely on the page still
    // being there.
    QVERIFY(ConfigForms::pressOk(dialog));

    const QStringList keys = RoasterSettings::readKeyList(listPath(m_kind, RoasterA));
    QCOMPARE(keys.size(), 1);
    QCOMPARE(QSettings().value(group(m_kind, RoasterA, keys.first()) + "/name").toString(),
             m_kind.newName);
    // With the page gone nobody else would delete the dialog, so it has to do so itself after
    // closing. The wait lets the event loop carry that out.
    QTRY_VERIFY(!dialog);
}

void KeyListPagesTest::deleteKeepsTheOthersInOrder()
{
    makePage();
    addEntries(m_kind, RoasterA, {"k1", "k2", "k3"});
    m_kind.setKey(m_page.get(), RoasterA);
    // Row 1 is k2, the middle one, so a mistake in either direction would show in the list that is
    // left.
    select(m_page.get(), 1);
    auto* remove = qobject_cast<QPushButton*>(ConfigForms::button(m_page.get(), m_kind.deleteText));
    remove->click();
    QCOMPARE(RoasterSettings::readKeyList(listPath(m_kind, RoasterA)), QStringList({"k1", "k3"}));
    QSettings settings;
    // Array entries count from 1, so k1 and k3 now fill places 1 and 2. The former place 3 has to
    // be gone as well, not just beyond the size.
    QCOMPARE(settings.value(listPath(m_kind, RoasterA) + "/size").toInt(), 2);
    QVERIFY(!settings.contains(listPath(m_kind, RoasterA) + "/3/key"));
    // The deletion may not reach above the entry's own group.
    QVERIFY(settings.childGroups().contains("machines"));
    settings.beginGroup(group(m_kind, RoasterA, "k2"));
    // allKeys includes subgroups, so this covers the value below channel1 too.
    QVERIFY(settings.allKeys().isEmpty());
    settings.endGroup();
    QCOMPARE(listed(m_page.get()), QStringList({"k1", "k3"}));

    // The list is loaded anew after each deletion and comes back without a selection, so row 0 has
    // to be chosen again; by the second time it is k3.
    select(m_page.get(), 0);
    remove->click();
    select(m_page.get(), 0);
    remove->click();
    QCOMPARE(settings.value(listPath(m_kind, RoasterA) + "/size").toInt(), 0);
    QVERIFY(listed(m_page.get()).isEmpty());
}

void KeyListPagesTest::entryWithoutUsableKeyIsOnlyDeleted_data()
{
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<QString>("key");
    // Keys that name the parent group of every entry, or a group inside the
    // entry k1 (a DI-145 device's first input).
    const QList<std::pair<const char*, QString>> keys{
        {"empty", QString()}, {"slash", "/"}, {"inside another entry", "k1/channel1"}};
    // Four kinds by three keys, so twelve rows, each named after both.
    for (const char* kindName : {"controls", "ranges", "DI-145 devices", "Phidget22 devices"}) {
        for (const auto& [keyName, key] : keys) {
            QTest::addRow("%s, %s", kindName, keyName) << QString::fromLatin1(kindName) << key;
        }
    }
}

void KeyListPagesTest::entryWithoutUsableKeyIsOnlyDeleted()
{
    QFETCH(QString, key);
    makePage();
    addEntries(m_kind, RoasterA, {"k1", "k2"});
    // Puts the odd key between two good ones. It gets no values of its own: addEntries has stored
    // only those of k1 and k2.
    RoasterSettings::writeKeyList(listPath(m_kind, RoasterA), {"k1", key, "k2"});
    m_kind.setKey(m_page.get(), RoasterA);
    // Listed, so that it can be taken out, without what another group holds.
    QCOMPARE(listed(m_page.get()), QStringList({"k1", "", "k2"}));
    select(m_page.get(), 1);
    qobject_cast<QPushButton*>(ConfigForms::button(m_page.get(), m_kind.editText))->click();
    // Opened on such a key, a dialog would show and store values that belong elsewhere, so the
    // edit button must open none.
    QVERIFY(ConfigForms::openWindows<QDialog>().isEmpty());

    // Only the place in the list may go. Removing the group the key points at would take every
    // entry for the empty key, and the input of k1 for the last one.
    qobject_cast<QPushButton*>(ConfigForms::button(m_page.get(), m_kind.deleteText))->click();
    QCOMPARE(RoasterSettings::readKeyList(listPath(m_kind, RoasterA)), QStringList({"k1", "k2"}));
    QSettings settings;
    // Both entries are checked in full, name and subgroup, as the three keys would do their damage
    // at different depths.
    for (const QString& entry : QStringList{"k1", "k2"}) {
        QCOMPARE(settings.value(group(m_kind, RoasterA, entry) + "/name").toString(), entry);
        QCOMPARE(settings.value(group(m_kind, RoasterA, entry) + "/channel1/name").toString(),
                 QStringLiteral("input"));
    }
}

// Walks through each way the list can be loaded anew. The selection is lost every time, and
// buttons left enabled would act on no entry or on the wrong one.
void KeyListPagesTest::buttonsFollowTheSelectionAfterEveryReload()
{
    makePage();
    addEntries(m_kind, RoasterA, {"a1", "a2"});
    addEntries(m_kind, RoasterB, {"b1"});
    m_kind.setKey(m_page.get(), RoasterA);
    QVERIFY(buttonsDisabled(m_page.get(), m_kind));
    select(m_page.get(), 0);
    QVERIFY(buttonsEnabled(m_page.get(), m_kind));
    // Another roaster: its list comes without a selection.
    m_kind.setKey(m_page.get(), RoasterB);
    QVERIFY(buttonsDisabled(m_page.get(), m_kind));
    // The same roaster again.
    select(m_page.get(), 0);
    // Loading the roaster that is already shown counts as a reload too and also drops the
    // selection.
    m_kind.setKey(m_page.get(), RoasterB);
    QVERIFY(buttonsDisabled(m_page.get(), m_kind));
    // After a delete.
    m_kind.setKey(m_page.get(), RoasterA);
    select(m_page.get(), 1);
    qobject_cast<QPushButton*>(ConfigForms::button(m_page.get(), m_kind.deleteText))->click();
    QVERIFY(buttonsDisabled(m_page.get(), m_kind));
    // After an addition.
    select(m_page.get(), 0);
    m_kind.openNew(m_page.get());
    QVERIFY(ConfigForms::pressOk(m_kind.openDialog()));
    // Of a1 and a2 the second was deleted, so a1 and the new entry make two.
    QCOMPARE(listed(m_page.get()).size(), 2);
    QVERIFY(buttonsDisabled(m_page.get(), m_kind));
}

void KeyListPagesTest::editRefreshesTheListAfterOk()
{
    makePage();
    addEntries(m_kind, RoasterA, {"k1", "k2"});
    m_kind.setKey(m_page.get(), RoasterA);
    select(m_page.get(), 1);
    qobject_cast<QPushButton*>(ConfigForms::button(m_page.get(), m_kind.editText))->click();
    QDialog* dialog = m_kind.openDialog();
    QVERIFY(dialog);
    // Found by the stored name, which shows at the same time that the dialog was opened on the
    // selected row.
    QLineEdit* name = lineWithText(dialog, "k2");
    QVERIFY(name);
    name->setText("Renamed");
    // The typed name is dropped, so the list stays as it was.
    dialog->reject();
    QCOMPARE(listed(m_page.get()), QStringList({"k1", "k2"}));

    // Activating the item opens it too.
    auto* view = m_page->findChild<QListView*>();
    // Signals are public functions, so the test can send the one a double click or Enter would
    // cause.
    emit view->activated(view->model()->index(1, 0));
    QTRY_VERIFY(m_kind.openDialog());
    dialog = m_kind.openDialog();
    lineWithText(dialog, "k2")->setText("Renamed");
    QVERIFY(ConfigForms::pressOk(dialog));
    QCOMPARE(listed(m_page.get()), QStringList({"k1", "Renamed"}));
    // Renaming changes only the value below the entry's group. The key, and with it the place in
    // the list, stays.
    QCOMPARE(RoasterSettings::readKeyList(listPath(m_kind, RoasterA)), QStringList({"k1", "k2"}));
}

// Two rows for each kind, as losing the entry alone and losing the whole roaster leave different
// things behind in the settings.
void KeyListPagesTest::editStoresNothingOnceDeletedElsewhere_data()
{
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<bool>("roasterDeleted");
    for (const char* kindName : {"controls", "ranges", "DI-145 devices", "Phidget22 devices"}) {
        QTest::addRow("%s, the entry deleted", kindName) << QString::fromLatin1(kindName) << false;
        QTest::addRow("%s, the roaster deleted", kindName) << QString::fromLatin1(kindName) << true;
    }
}

void KeyListPagesTest::editStoresNothingOnceDeletedElsewhere()
{
    QFETCH(bool, roasterDeleted);
    makePage();
    // Lists the roaster as a machine first; otherwise deleting it would take nothing from the
    // list.
    RoasterSettings::writeKeyList("machineList", {RoasterA});
    addEntries(m_kind, RoasterA, {"k1", "k2"});
    m_kind.setKey(m_page.get(), RoasterA);
    select(m_page.get(), 0);
    qobject_cast<QPushButton*>(ConfigForms::button(m_page.get(), m_kind.editText))->click();
    QDialog* dialog = m_kind.openDialog();
    QVERIFY(dialog);
    // Gives OK a change it could store, and a name to look for on the page afterwards.
    lineWithText(dialog, "k1")->setText("Renamed");

    // Meanwhile another window deletes the entry, or its whole roaster.
    if (roasterDeleted) {
        deleteRoaster(RoasterA);
    } else {
        // A second page on the same settings plays the other window. It is gone again at the end
        // of this block, while the first page and its dialog stay open.
        std::unique_ptr<QScrollArea> other(m_kind.make());
        m_kind.setKey(other.get(), RoasterA);
        select(other.get(), 0);
        qobject_cast<QPushButton*>(ConfigForms::button(other.get(), m_kind.deleteText))->click();
        QCOMPARE(RoasterSettings::readKeyList(listPath(m_kind, RoasterA)), QStringList({"k2"}));
    }
    refusesToStore(dialog);
    // The page that opened the dialog must not show the refused name either.
    QCOMPARE(listed(m_page.get()).contains("Renamed"), false);
}

// A new entry has no place in the settings yet that could be missing, so here it is the roaster's
// own presence that decides whether it may be stored.
void KeyListPagesTest::newEntryStoresNothingOnceItsRoasterIsDeleted()
{
    makePage();
    // Both have to be listed: the first is deleted below, and the second has to count as existing
    // when the last entry is stored.
    RoasterSettings::writeKeyList("machineList", {RoasterA, RoasterB});
    m_kind.setKey(m_page.get(), RoasterA);
    m_kind.openNew(m_page.get());
    QDialog* dialog = m_kind.openDialog();
    QVERIFY(dialog);
    deleteRoaster(RoasterA);
    refusesToStore(dialog);
    // Not even a list with one key may come back for the deleted roaster.
    QVERIFY(RoasterSettings::readKeyList(listPath(m_kind, RoasterA)).isEmpty());

    // While its roaster is listed, a new entry is stored, the page gone or
    // not.
    dialog->reject();
    m_kind.setKey(m_page.get(), RoasterB);
    m_kind.openNew(m_page.get());
    QTRY_VERIFY(m_kind.openDialog());
    QDialog* kept = m_kind.openDialog();
    // The page goes before OK is pressed, so the dialog has to find out by itself that its roaster
    // is still listed.
    m_page.reset();
    QVERIFY(ConfigForms::pressOk(kept));
    QCOMPARE(RoasterSettings::readKeyList(listPath(m_kind, RoasterB)).size(), 1);
}

// Entries of a kind the program does not know still belong to the user, so they stay in the list;
// only editing is refused. This needs no rows and uses neither m_kind nor m_page.
void KeyListPagesTest::entriesOfAnUnknownKindAreListedButNotEdited()
{
    IsolatedSettings::clear();
    QSettings settings;
    settings.setValue("machines/" + RoasterA + "/controls/c1/controlType", "Slider");
    settings.setValue("machines/" + RoasterA + "/controls/c1/name", "Air");
    settings.setValue("machines/" + RoasterA + "/devices/d1/driver", "Modbus");
    settings.setValue("machines/" + RoasterA + "/devices/d1/name", "PLC");
    // The key missing has no values at all, so it appears with an empty name.
    RoasterSettings::writeKeyList(RoasterSettings::controlListPath(RoasterA), {"c1", "missing"});
    RoasterSettings::writeKeyList(RoasterSettings::deviceListPath(RoasterA), {"d1"});

    ControlConfigPage controls;
    controls.setKey(RoasterA);
    QCOMPARE(listed(&controls), QStringList({"Air", ""}));
    DeviceConfigPage devices;
    devices.setKey(RoasterA);
    QCOMPARE(listed(&devices), QStringList({"PLC"}));
    // The windows are compared before and after, so the test depends only on none being opened in
    // between.
    const QList<QDialog*> before = ConfigForms::openWindows<QDialog>();
    select(&controls, 0);
    // Called directly, not through the button, so the handler itself has to turn the entry down.
    controls.handleEditButton();
    select(&controls, 1);
    controls.handleEditButton();
    select(&devices, 0);
    devices.handleEditButton();
    QCOMPARE(ConfigForms::openWindows<QDialog>(), before);
}

void KeyListPagesTest::deviceToolTipNamesTheDriver()
{
    QSettings settings;
    settings.setValue("machines/" + RoasterA + "/devices/d1/driver", "DI145");
    settings.setValue("machines/" + RoasterA + "/devices/d2/driver", "Phidget22Temperature");
    settings.setValue("machines/" + RoasterA + "/devices/d2/deviceIdentifier", "600001");
    RoasterSettings::writeKeyList(RoasterSettings::deviceListPath(RoasterA), {"d1", "d2"});
    DeviceConfigPage devices;
    devices.setKey(RoasterA);
    auto* model = qobject_cast<QStandardItemModel*>(devices.findChild<QListView*>()->model());
    // Without a stored identifier the text ends after the colon and the blank.
    QCOMPARE(model->item(0)->toolTip(), QStringLiteral("DI145: "));
    QCOMPARE(model->item(1)->toolTip(), QStringLiteral("Phidget22Temperature: 600001"));
    // Each item carries its key in this role, apart from the name it shows.
    QCOMPARE(model->item(1)->data(Qt::UserRole + 1).toString(), QStringLiteral("d2"));

    // Markup from the file is shown as text.
    settings.setValue("machines/" + RoasterA + "/devices/d2/deviceIdentifier", "<b>600001</b>");
    // Loading again refills the same model, so the pointer taken above stays usable.
    devices.setKey(RoasterA);
    // Qt shows a tool tip as rich text when it looks like markup. The angle brackets are therefore
    // escaped and the whole put into a paragraph, so that the tags appear as typed.
    QCOMPARE(model->item(1)->toolTip(),
             QStringLiteral("<p>Phidget22Temperature: &lt;b&gt;600001&lt;/b&gt;</p>"));
}

MARVOK_TEST_MAIN(KeyListPagesTest)
#include "tst_keylistpages.moc"
