// The range dialog: its defaults, the rows each condition shows, the choice
// of the partner range and what it makes of stored values out of range.

#include "acquisition/RoasterSettings.h"
#include "config/RangeSettingsDialog.h"
#include "support/ConfigForms.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

namespace {

// Drives a RangeSettingsDialog through its widgets and compares what it leaves in QSettings. A
// test first stores values under a range's group if it needs any, then calls setKey, which makes
// the dialog load that group, changes fields and presses OK, and finally reads the group back.
// Values must therefore be stored before setKey, and results are read after OK. The tests share
// the application's settings and one roaster key, so init empties the settings before each run.
const QString Roaster = QStringLiteral("aaaa0000000000000000000000000001");

QString rangeGroup(const QString& key)
{
    return RoasterSettings::rangeGroup(Roaster, key);
}

// Writes only the keys given and leaves the range's others alone, so a later call can change one
// value of a range already stored: the partner test sets mpRange of r2 to "gone" this way and r2
// keeps its name.
void storeRange(const QString& key, const QVariantMap& values)
{
    QSettings settings;
    settings.beginGroup(rangeGroup(key));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        settings.setValue(it.key(), it.value());
    }
}

// isVisibleTo asks whether the field would show if the dialog did, so a row hidden by a condition
// is told apart from a dialog that is not on screen.
bool rowShown(QDialog& dialog, const QString& label)
{
    return ConfigForms::fieldWidget(&dialog, label)->isVisibleTo(&dialog);
}

// Found by position, since it is looked up without a label: another combo box placed before it on
// the tab would shift the index. With fewer than two combo boxes value(1) gives null.
QComboBox* partnerChoice(QDialog& dialog)
{
    // The second choice of the statistics tab, beside the mode.
    return ConfigForms::tab(&dialog, "Statistics")->findChildren<QComboBox*>().value(1);
}

} // namespace

// Q_OBJECT in a .cpp file is the reason for the .moc include at the end; without it the class
// would lack its generated code and not link.
class RangeDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newRangeStoresTheShownDefaults();
    void conditionsShowTheirRows_data();
    void conditionsShowTheirRows();
    void partnerChoiceListsTheRoastersRanges();
    void storedValuesOutOfRange_data();
    void storedValuesOutOfRange();
    void emptiedNumberBlocksOk();
    void hiddenFieldNeverBlocksOk();
};

// Qt Test runs this before each test function and again before each data row, so a range r1 saved
// by one row is not there for the next.
void RangeDialogTest::init()
{
    IsolatedSettings::clear();
}

void RangeDialogTest::newRangeStoresTheShownDefaults()
{
    RangeSettingsDialog dialog;
    dialog.setKey(rangeGroup("new"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Range Configuration"));
    QVERIFY(ConfigForms::pressOk(&dialog));
    QSettings settings;
    settings.beginGroup(rangeGroup("new"));
    // The whole group is compared, not single keys, so a key the dialog adds or stops writing
    // fails here too. Values are compared as text, which lets numbers, flags and names share one
    // map: a flag reads "true" or "false".
    const QMap<QString, QString> expected{{"name", "New Range"},
                                          {"channel", ""},
                                          {"startCondition", "0"},
                                          {"startValue", "0"},
                                          {"skip", "90"},
                                          {"startNote", ""},
                                          {"endCondition", "0"},
                                          {"endValue", "0"},
                                          {"endNote", ""},
                                          {"minDuration", "0"},
                                          {"showRate", "true"},
                                          {"showPercent", "false"},
                                          {"showModifiedPercent", "false"},
                                          {"mpMode", "0"},
                                          {"mpRange", ""}};
    QMap<QString, QString> stored;
    for (const QString& key : settings.allKeys()) {
        stored.insert(key, settings.value(key).toString());
    }
    QCOMPARE(stored, expected);
}

// The numbers are combo box indexes: 0 is the batch start or end, 1 a threshold, 2 a note. Only a
// threshold start brings a second row, the skip duration.
void RangeDialogTest::conditionsShowTheirRows_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("batch start and end") << 0 << 0 << QStringList{};
    QTest::newRow("thresholds") << 1 << 1
                                << QStringList{"Start Value", "Initial Skip Duration", "End Value"};
    QTest::newRow("notes") << 2 << 2 << QStringList{"Start Note", "End Note"};
}

void RangeDialogTest::conditionsShowTheirRows()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QStringList, shown);
    RangeSettingsDialog dialog;
    dialog.setKey(rangeGroup("r1"));
    dialog.show();
    const QStringList optional{"Start Value", "Initial Skip Duration", "Start Note", "End Value",
                               "End Note"};
    // A range with nothing stored starts with both conditions at 0, so no optional row may show
    // before the choices are made.
    for (const QString& label : optional) {
        QVERIFY2(!rowShown(dialog, label), qPrintable(label));
    }
    ConfigForms::field<QComboBox>(&dialog, "Start Condition")->setCurrentIndex(start);
    ConfigForms::field<QComboBox>(&dialog, "End Condition")->setCurrentIndex(end);
    for (const QString& label : optional) {
        QVERIFY2(rowShown(dialog, label) == shown.contains(label), qPrintable(label));
    }
    // Hidden again, and still saved.
    ConfigForms::field<QSpinBox>(&dialog, "Start Value")->setValue(380);
    ConfigForms::field<QComboBox>(&dialog, "Start Condition")->setCurrentIndex(0);
    QVERIFY(!rowShown(dialog, "Start Value"));
    QVERIFY(ConfigForms::pressOk(&dialog));
    QCOMPARE(QSettings().value(rangeGroup("r1") + "/startValue").toInt(), 380);

    // A stored condition shows its rows when the range is opened.
    RangeSettingsDialog reopened;
    storeRange("r1", {{"endCondition", end}});
    reopened.setKey(rangeGroup("r1"));
    reopened.show();
    QCOMPARE(rowShown(reopened, "End Value"), end == 1);
    QCOMPARE(rowShown(reopened, "End Note"), end == 2);
}

// Two stored ranges give three entries: the empty one at index 0, then r1 and r2 in list order.
// The text is the range's name and the item data its key; the key is what mpRange holds.
void RangeDialogTest::partnerChoiceListsTheRoastersRanges()
{
    storeRange("r1", {{"name", "Drying"}});
    storeRange("r2", {{"name", "Development"}, {"mpRange", "r1"}, {"showModifiedPercent", true}});
    RoasterSettings::writeKeyList(RoasterSettings::rangeListPath(Roaster), {"r1", "r2"});

    // A range being added is not listed yet.
    RangeSettingsDialog added;
    added.setKey(rangeGroup("r3"));
    QComboBox* choice = partnerChoice(added);
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->itemText(0), QString());
    QCOMPARE(choice->itemText(1), QStringLiteral("Drying"));
    QCOMPARE(choice->itemData(2).toString(), QStringLiteral("r2"));
    QCOMPARE(choice->currentIndex(), 0);

    // An existing range lists itself too, and shows its partner.
    RangeSettingsDialog edited;
    edited.setKey(rangeGroup("r2"));
    choice = partnerChoice(edited);
    QCOMPARE(choice->itemText(2), QStringLiteral("Development"));
    QCOMPARE(choice->currentText(), QStringLiteral("Drying"));
    // Index 0 is the empty entry, so OK has to overwrite the stored "r1" with an empty string.
    choice->setCurrentIndex(0);
    QVERIFY(ConfigForms::pressOk(&edited));
    QCOMPARE(QSettings().value(rangeGroup("r2") + "/mpRange").toString(), QString());

    // The empty entry again when reopened; none when the partner is gone.
    RangeSettingsDialog reopened;
    reopened.setKey(rangeGroup("r2"));
    QCOMPARE(partnerChoice(reopened)->currentIndex(), 0);
    // No entry carries the key "gone", so the choice ends at -1, no selection, which differs from
    // index 0, the deliberate choice of no partner.
    storeRange("r2", {{"mpRange", "gone"}});
    RangeSettingsDialog orphan;
    orphan.setKey(rangeGroup("r2"));
    QCOMPARE(partnerChoice(orphan)->currentIndex(), -1);
}

// Numbers beyond a limit are pulled to it: 5000 becomes 999, -4 becomes 0 and 500 becomes 99. Text
// that is no number gives the default instead, 90 for the skip. A combo box index without a
// matching choice leaves nothing selected, and OK writes that as -1.
void RangeDialogTest::storedValuesOutOfRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("saved");
    QTest::newRow("start value") << "startValue" << QVariant(5000) << 999;
    QTest::newRow("skip negative") << "skip" << QVariant(-4) << 0;
    QTest::newRow("skip no number") << "skip" << QVariant("later") << 90;
    QTest::newRow("minimum duration") << "minDuration" << QVariant(500) << 99;
    QTest::newRow("condition beyond the choices") << "startCondition" << QVariant(7) << -1;
    QTest::newRow("mode beyond the choices") << "mpMode" << QVariant(3) << -1;
}

void RangeDialogTest::storedValuesOutOfRange()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(int, saved);
    storeRange("r1", {{key, stored}});
    RangeSettingsDialog dialog;
    dialog.setKey(rangeGroup("r1"));
    QVERIFY(ConfigForms::pressOk(&dialog));
    QCOMPARE(QSettings().value(rangeGroup("r1") + "/" + key).toInt(), saved);
}

// Keys are sent to the spin box's inner line edit because setValue could not leave the field
// without a number. After the refused OK the same dialog must still take "30" and save it.
void RangeDialogTest::emptiedNumberBlocksOk()
{
    RangeSettingsDialog dialog;
    dialog.setKey(rangeGroup("r1"));
    dialog.show();
    auto* editor =
        ConfigForms::field<QSpinBox>(&dialog, "Minimum Duration")->findChild<QLineEdit*>();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(!ConfigForms::pressOk(&dialog));
    QTest::keyClicks(editor, "30");
    QVERIFY(ConfigForms::pressOk(&dialog));
    QCOMPARE(QSettings().value(rangeGroup("r1") + "/minDuration").toInt(), 30);
}

void RangeDialogTest::hiddenFieldNeverBlocksOk()
{
    storeRange("r1", {{"startCondition", 1}, {"startValue", 380}});
    RangeSettingsDialog dialog;
    dialog.setKey(rangeGroup("r1"));
    dialog.show();
    // The button's state is read directly, as pressing OK would end the dialog before the later
    // steps.
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    auto* editor = ConfigForms::field<QSpinBox>(&dialog, "Start Value")->findChild<QLineEdit*>();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());

    // The start at the batch start hides the field: it no longer counts.
    auto* start = ConfigForms::field<QComboBox>(&dialog, "Start Condition");
    start->setCurrentIndex(0);
    QVERIFY(!rowShown(dialog, "Start Value"));
    QVERIFY(ok->isEnabled());
    // Shown again, it shows its number again, and OK takes that.
    start->setCurrentIndex(1);
    QCOMPARE(editor->text(), QStringLiteral("380"));
    QVERIFY(ok->isEnabled());
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());

    start->setCurrentIndex(2);
    QVERIFY(ConfigForms::pressOk(&dialog));
    // Hidden fields are written too, with the number they hold.
    QCOMPARE(QSettings().value(rangeGroup("r1") + "/startValue").toInt(), 380);
    QCOMPARE(QSettings().value(rangeGroup("r1") + "/startCondition").toInt(), 2);
}

MARVOK_TEST_MAIN(RangeDialogTest)
#include "tst_rangedialog.moc"
