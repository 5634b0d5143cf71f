// The graphs tab, the series colour dialog and the colour button.

#include "acquisition/RoasterSettings.h"
#include "config/ColorButton.h"
#include "config/GraphConfigPage.h"
#include "config/SeriesColorDialog.h"
#include "support/ConfigForms.h"
#include "support/TestMain.h"

#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>

namespace {

const QString Roaster = QStringLiteral("aaaa0000000000000000000000000001");
const QString Group = QStringLiteral("machines/") + Roaster;
// The array path that the dialog and the RoasterSettings functions take as it is, while the page
// is given the bare roaster key.
const QString Colors = Group + QStringLiteral("/referenceColors");

using Entries = QList<std::pair<QString, QColor>>;

// Stores the entries just as given, unsorted and with repeated names, so that a test can start
// from a list the dialogs would not leave behind. QSettings counts array entries from 1, so entry
// 0 lands below referenceColors/1.
void writeColors(const Entries& entries)
{
    QSettings settings;
    settings.beginWriteArray(Colors, int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue("Series", entries.at(i).first);
        settings.setValue("Color", entries.at(i).second);
    }
    settings.endArray();
}

// Reads through the application's own reader and keeps its order, so a comparison with the
// expected entries checks the sorting as well.
Entries storedColors()
{
    Entries entries;
    for (const ReferenceColor& entry : RoasterSettings::referenceColorsAt(Colors)) {
        entries.append({entry.series, entry.color});
    }
    return entries;
}

// The label is looked up only inside the group box with the given title, which tells apart fields
// of different units. Without such a box the result is nullptr.
QSpinBox* axisBox(QWidget* page, const QString& group, const QString& label)
{
    for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
        if (box->title() == group) {
            return ConfigForms::field<QSpinBox>(box, label);
        }
    }
    return nullptr;
}

// Makes the row current in the view; Edit Series and Delete Series act on that row.
void selectRow(GraphConfigPage& page, int row)
{
    auto* view = page.findChild<QListView*>();
    view->setCurrentIndex(view->model()->index(row, 0));
}

// Takes the names from the view's model in row order, so it tells what the page shows and not what
// is stored.
QStringList listedSeries(GraphConfigPage& page)
{
    QStringList names;
    auto* model = page.findChild<QListView*>()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        names.append(model->index(row, 0).data().toString());
    }
    return names;
}

} // namespace

// The page cases load a roaster with setKey and then compare the settings with the widgets. The
// series dialog is tested alone and through the page, and the colour button by itself. The
// settings are the shared state: a test writes them first, lets a widget change them, and reads
// them back through a QSettings of its own or through storedColors.
class GraphsAndColorsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loadingWritesEveryGraphValue_data();
    void loadingWritesEveryGraphValue();
    void aChangeWritesItsOneKey();
    void colourListShowsTheStoredEntries();
    void deletingSeriesMergesAndSorts_data();
    void deletingSeriesMergesAndSorts();
    void seriesDialogWritesOneSortedEntryPerName_data();
    void seriesDialogWritesOneSortedEntryPerName();
    void seriesDialogCancelWritesNothing();
    void seriesDialogStoresNothingOnceDeletedElsewhere_data();
    void seriesDialogStoresNothingOnceDeletedElsewhere();
    void colourButtonShowsItsColour();
    void colourButtonFollowsTheColourDialog_data();
    void colourButtonFollowsTheColourDialog();
};

// Runs before every data row, so no row sees what the one before it stored.
void GraphsAndColorsTest::init()
{
    IsolatedSettings::clear();
}

void GraphsAndColorsTest::loadingWritesEveryGraphValue_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantMap>("expected");

    // Also the base of the other two rows, which replace just the values they are about.
    const QVariantMap defaults{{"graphDuration", 20},          {"graphDurationTickInterval", 2},
                               {"graphMinTempC", 50},          {"graphMaxTempC", 250},
                               {"graphTempCTickInterval", 50}, {"graphMinTempF", 100},
                               {"graphMaxTempF", 500},         {"graphTempFTickInterval", 100},
                               {"graphMinRateC", 0},           {"graphMaxRateC", 15},
                               {"graphRateTickC", 5},          {"graphMinRateF", 0},
                               {"graphMaxRateF", 30},          {"graphRateTickF", 10},
                               {"graphUnitlessMin", 0},        {"graphUnitlessMax", 100},
                               {"graphUnitlessTick", 50},      {"graphPenWidth", 1.0},
                               {"graphNoteRadius", 3}};
    QTest::newRow("none stored: all nineteen defaults") << QVariantMap{} << defaults;
    // Inserting a map into a map replaces the values of keys that are already there, so the other
    // fourteen defaults stay.
    QVariantMap clamped = defaults;
    clamped.insert({{"graphMaxTempF", 1000},
                    {"graphTempFTickInterval", 1},
                    {"graphPenWidth", 2.5},
                    {"graphMinRateF", -200},
                    {"graphNoteRadius", 10}});
    // 1200 comes down to 1000, 0 goes up to 1, -500 up to -200 and 11 down to 10. The pen width is
    // a case of rounding: 2.46 becomes 2.5, one decimal.
    QTest::newRow("out of range: clamped and stored so")
        << QVariantMap{{"graphMaxTempF", 1200},
                       {"graphTempFTickInterval", 0},
                       {"graphPenWidth", 2.46},
                       {"graphMinRateF", -500},
                       {"graphNoteRadius", 11}}
        << clamped;
    QVariantMap kept = defaults;
    kept.insert({{"graphDuration", 16}, {"graphUnitlessMin", -1000}, {"graphPenWidth", 0.0}});
    // A stored 0.0 has to be told from a missing pen width, whose default is 1.0. The text "hot"
    // gives no number, so graphMaxTempC ends at its default of 250.
    QTest::newRow("in range: kept, no number: default") << QVariantMap{{"graphDuration", 16},
                                                                       {"graphUnitlessMin", -1000},
                                                                       {"graphPenWidth", 0.0},
                                                                       {"graphMaxTempC", "hot"}}
                                                        << kept;
}

void GraphsAndColorsTest::loadingWritesEveryGraphValue()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expected);
    {
        // The inner block ends this writer, and the group it has open, before the page loads.
        QSettings settings;
        settings.beginGroup(Group);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            settings.setValue(it.key(), it.value());
        }
    }
    GraphConfigPage page;
    // No field is touched after this call, so whatever the checks below find was stored by loading
    // alone.
    page.setKey(Roaster);
    QSettings settings;
    settings.beginGroup(Group);
    // childKeys leaves out subgroups and gives only the values directly below the roaster. An
    // equal count, together with the loop, shows that no key is missing and none was added.
    QCOMPARE(settings.childKeys().size(), expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Compared as numbers, because the expected values mix int and double and a settings file
        // may hand its values back as text.
        QCOMPARE(settings.value(it.key()).toDouble(), it.value().toDouble());
    }
    // The field has to show the corrected number too: for the clamped row that is 1000, not the
    // 1200 that was stored before.
    QCOMPARE(axisBox(&page, "Fahrenheit Temperature Settings", "Maximum")->value(),
             expected.value("graphMaxTempF").toInt());
    QCOMPARE(ConfigForms::field<QDoubleSpinBox>(&page, "Pen Width")->value(),
             expected.value("graphPenWidth").toDouble());
    QVERIFY(listedSeries(page).isEmpty());
}

// Loading stores every value, so a page that stored all of them again on each change would be hard
// to notice. Taking one key out after loading makes it visible: the key would come back.
void GraphsAndColorsTest::aChangeWritesItsOneKey()
{
    GraphConfigPage page;
    page.setKey(Roaster);
    QSettings settings;
    // Taken after loading and before the removal, so the count expected below is one less.
    const QStringList keys = settings.allKeys();
    settings.remove(Group + "/graphMinRateC");
    // Sets the Fahrenheit field, whose Celsius counterpart is the key just removed; the two are
    // stored independently of each other.
    axisBox(&page, "Fahrenheit Temperature Settings", "Rate Minimum")->setValue(-20);
    QCOMPARE(settings.value(Group + "/graphMinRateF").toInt(), -20);
    QVERIFY(!settings.contains(Group + "/graphMinRateC"));
    QCOMPARE(settings.allKeys().size(), keys.size() - 1);
    // One step down from the default of 20 gives 19, which shows that the arrows store a value as
    // setValue does.
    ConfigForms::field<QSpinBox>(&page, "Duration (min)")->stepDown();
    QCOMPARE(settings.value(Group + "/graphDuration").toInt(), 19);
}

// Dry is stored before Bean and is listed so: loading keeps the stored order, and sorting comes
// only with a change.
void GraphsAndColorsTest::colourListShowsTheStoredEntries()
{
    writeColors({{"Dry", Qt::green}, {"Bean", Qt::blue}});
    GraphConfigPage page;
    page.setKey(Roaster);
    QCOMPARE(listedSeries(page), QStringList({"Dry", "Bean"}));
    auto* model = page.findChild<QListView*>()->model();
    // The colour travels as the item's decoration, which the view draws beside the name.
    QCOMPARE(model->index(1, 0).data(Qt::DecorationRole).value<QColor>(), QColor(Qt::blue));
}

// The selected row counts in the list as it was stored, before any sorting; -1 stands for no
// selection.
void GraphsAndColorsTest::deletingSeriesMergesAndSorts_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<Entries>("expected");
    // Row 1 is A, which goes. The two entries named B are left and become one, with the blue of
    // the later entry.
    QTest::newRow("a name twice keeps the later colour")
        << Entries{{"B", Qt::red}, {"A", Qt::green}, {"B", Qt::blue}} << 1
        << Entries{{"B", Qt::blue}};
    // No entry is removed, yet the list is written again, so Bean moves before Dry.
    QTest::newRow("nothing selected still sorts")
        << Entries{{"Dry", Qt::red}, {"Bean", Qt::green}} << -1
        << Entries{{"Bean", Qt::green}, {"Dry", Qt::red}};
}

void GraphsAndColorsTest::deletingSeriesMergesAndSorts()
{
    QFETCH(Entries, entries);
    QFETCH(int, selected);
    QFETCH(Entries, expected);
    writeColors(entries);
    GraphConfigPage page;
    page.setKey(Roaster);
    // Without this step the page stays as loaded, where no row is current.
    if (selected >= 0) {
        selectRow(page, selected);
    }
    ConfigForms::button(&page, "Delete Series")->click();
    // The settings and the list on the page are both checked, as the page has to show the merged
    // result without another setKey.
    QCOMPARE(storedColors(), expected);
    QCOMPARE(listedSeries(page).size(), expected.size());
}

// An index from 0 up to the size less one edits that entry; -1 or the size itself adds one.
void GraphsAndColorsTest::seriesDialogWritesOneSortedEntryPerName_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entries>("expected");
    // The colour a new entry gets when the dialog is accepted untouched.
    const QColor red(Qt::red);
    QTest::newRow("new entry with its defaults")
        << Entries{} << -1 << QString() << Entries{{"Name", red}};
    // With one entry stored, index 1 is just past the end, so Dry stays and a second entry joins
    // it.
    QTest::newRow("index at the size is new") << Entries{{"Dry", Qt::green}} << 1 << QString()
                                              << Entries{{"Dry", Qt::green}, {"Name", red}};
    // Index 0 is Dry. It keeps its green under the new name and now sorts after Bean.
    QTest::newRow("rename drops the old name")
        << Entries{{"Dry", Qt::green}, {"Bean", Qt::blue}} << 0 << "Roast"
        << Entries{{"Bean", Qt::blue}, {"Roast", Qt::green}};
    // Dry becomes a second Bean. One entry per name may remain, and the green of the edited entry
    // wins over the stored blue.
    QTest::newRow("rename onto another name takes the dialog's colour")
        << Entries{{"Dry", Qt::green}, {"Bean", Qt::blue}} << 0 << "Bean"
        << Entries{{"Bean", Qt::green}};
}

void GraphsAndColorsTest::seriesDialogWritesOneSortedEntryPerName()
{
    QFETCH(Entries, entries);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(Entries, expected);
    writeColors(entries);
    SeriesColorDialog dialog;
    dialog.setSettingsKey(Colors, index);
    // An empty name in a row means that the dialog's own text is left alone, not that the field is
    // emptied.
    if (!name.isEmpty()) {
        ConfigForms::field<QLineEdit>(&dialog, "Series Name")->setText(name);
    }
    QVERIFY(ConfigForms::pressOk(&dialog));
    QCOMPARE(storedColors(), expected);
}

// Goes through the page, so it also covers that Edit Series opens the dialog on the selected row
// and that the page refreshes its list once a dialog is accepted.
void GraphsAndColorsTest::seriesDialogCancelWritesNothing()
{
    writeColors({{"Dry", Qt::green}});
    GraphConfigPage page;
    page.setKey(Roaster);
    selectRow(page, 0);
    ConfigForms::button(&page, "Edit Series")->click();
    auto* dialog = ConfigForms::openDialog<SeriesColorDialog>();
    QVERIFY(dialog);
    QCOMPARE(ConfigForms::field<QLineEdit>(dialog, "Series Name")->text(), QStringLiteral("Dry"));
    QCOMPARE(ConfigForms::field<ColorButton>(dialog, "Series Color")->color(), QColor(Qt::green));
    // Changes something before the dialog is rejected; otherwise the stored green would prove
    // nothing.
    ConfigForms::field<ColorButton>(dialog, "Series Color")->setColor(Qt::black);
    dialog->reject();
    QCOMPARE(storedColors(), (Entries{{"Dry", Qt::green}}));

    // New Series then OK shows the entry in the list.
    ConfigForms::button(&page, "New Series")->click();
    // Opening is waited for here, so the dialog is asked for again below instead of being kept
    // from before.
    QTRY_VERIFY(ConfigForms::openDialog<SeriesColorDialog>());
    QVERIFY(ConfigForms::pressOk(ConfigForms::openDialog<SeriesColorDialog>()));
    // The new entry has the default name, and the list shows it although the page was not loaded
    // again by the test.
    QCOMPARE(listedSeries(page), QStringList({"Dry", "Name"}));
}

// A new series has no stored entry that could be deleted, so for index -1 only the deletion of the
// roaster is tried.
void GraphsAndColorsTest::seriesDialogStoresNothingOnceDeletedElsewhere_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("roasterDeleted");
    QTest::newRow("the series deleted") << 0 << false;
    QTest::newRow("the roaster deleted") << 0 << true;
    QTest::newRow("a new series, the roaster deleted") << -1 << true;
}

void GraphsAndColorsTest::seriesDialogStoresNothingOnceDeletedElsewhere()
{
    QFETCH(int, index);
    QFETCH(bool, roasterDeleted);
    // The roaster has to be in the list of machines first, so that the deletion below has
    // something to take out.
    RoasterSettings::writeKeyList("machineList", {Roaster});
    writeColors({{"Dry", Qt::green}, {"Bean", Qt::blue}});
    SeriesColorDialog dialog;
    dialog.setSettingsKey(Colors, index);
    dialog.show();
    // An unsaved change, so that OK has something it could store.
    ConfigForms::field<ColorButton>(&dialog, "Series Color")->setColor(Qt::black);
    // Meanwhile another window deletes the series, or the whole roaster.
    if (roasterDeleted) {
        RoasterSettings::removeFromKeyList("machineList", {Roaster}, &RoasterSettings::roasterGroup,
                                           RoasterSettings::Occurrences::All);
    } else {
        // Leaves out Dry, the entry the dialog was opened on. Index 0 now belongs to Bean, so the
        // index alone no longer tells which series was meant.
        RoasterSettings::writeReferenceColors(Colors, {{"Bean", Qt::blue}});
    }
    // Taken after the deletion, so that only what OK does can make a difference.
    const QStringList before = QSettings().allKeys();
    QVERIFY(ConfigForms::pressOk(&dialog));
    QCOMPARE(QSettings().allKeys(), before);
    // The dialog stays open so that the notice can be read and the input is not lost.
    QVERIFY(dialog.isVisible());
    auto* notice = dialog.findChild<QLabel*>("notStoredNotice");
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->text().contains("deleted in another window"));
}

void GraphsAndColorsTest::colourButtonShowsItsColour()
{
    ColorButton button;
    // Until a colour is set, the button has an invalid one and no style sheet of its own.
    QVERIFY(!button.color().isValid());
    QCOMPARE(button.styleSheet(), QString());
    QSignalSpy changes(&button, &ColorButton::colorChanged);
    button.setColor(QColor(0, 255, 0));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(button.styleSheet(), QStringLiteral("background-color:#00ff00"));
    // The same colour again is no change, so the count stays at 1.
    button.setColor(QColor(0, 255, 0));
    QCOMPARE(changes.size(), 1);
    // Shown opaque, kept with its alpha.
    button.setColor(QColor(255, 0, 0, 100));
    QCOMPARE(button.styleSheet(), QStringLiteral("background-color:#ff0000"));
    // The style sheet above names only red, green and blue, so the alpha of 100 has to be read
    // from the button itself.
    QCOMPARE(button.color().alpha(), 100);
    // Reads the colour by its property name, the way generic code does that knows only QObject.
    QCOMPARE(button.property("color").value<QColor>(), QColor(255, 0, 0, 100));
}

void GraphsAndColorsTest::colourButtonFollowsTheColourDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void GraphsAndColorsTest::colourButtonFollowsTheColourDialog()
{
    QFETCH(bool, accept);
    ColorButton button;
    // Set before the spy exists, so the spy counts only what the colour dialog causes.
    button.setColor(Qt::blue);
    QSignalSpy changes(&button, &ColorButton::colorChanged);
    // The platform dialog is modal; it is answered once it shows.
    QTimer::singleShot(0, [accept] {
        // Runs in the dialog's own event loop while click is still waiting, so the dialog is the
        // active modal widget by then.
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->currentColor(), QColor(Qt::blue));
        QVERIFY(dialog->testOption(QColorDialog::ShowAlphaChannel));
        // Chosen in both rows. For the cancelled one this shows that a colour merely tried in the
        // dialog does not reach the button.
        dialog->setCurrentColor(QColor(Qt::yellow));
        accept ? dialog->accept() : dialog->reject();
    });
    // Returns only once the dialog is closed, which is why the answer had to be scheduled before.
    button.click();
    QCOMPARE(button.color(), accept ? QColor(Qt::yellow) : QColor(Qt::blue));
    // An accepted choice is reported once, a cancelled one not at all.
    QCOMPARE(changes.size(), accept ? 1 : 0);
    QCOMPARE(button.styleSheet(),
             QStringLiteral("background-color:") + (accept ? "#ffff00" : "#0000ff"));
}

// The moc output is included below because the class with Q_OBJECT is defined in a source file and
// not in a header.
MARVOK_TEST_MAIN(GraphsAndColorsTest)
#include "tst_graphsandcolors.moc"
