// The tabs that write every change at once and write back what they show
// when they load a roaster: the roaster tab and the translation tab, and how
// the configuration widget hands them the roaster.

#include "acquisition/RoasterSettings.h"
#include "config/RoasterConfigPage.h"
#include "config/RoasterConfigWidget.h"
#include "config/TranslationConfigPage.h"
#include "support/ConfigForms.h"
#include "support/TestMain.h"
#include "widgets/WeightEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// Checks what the roaster and translation tabs write back while loading a roaster, and how
// RoasterConfigWidget passes the key on to them. One page serves several roasters in turn, so what
// it showed for the first influences what it writes for the second: a value is written when
// loading changes what a field shows. The data-driven tests therefore store "before" under First
// and "stored" under Second, load both in that order and compare Second's group with "expected".
// Settings must be in place before setKey, which reads them.
const QString First = QStringLiteral("aaaa0000000000000000000000000001");
const QString Second = QStringLiteral("bbbb0000000000000000000000000002");

// Merges the values into the group; with an empty map nothing is written and the group stays
// absent.
void store(const QString& group, const QVariantMap& values)
{
    QSettings settings;
    settings.beginGroup(group);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        settings.setValue(it.key(), it.value());
    }
}

// Each expected key with its stored value; an invalid value for a key that
// must be absent.
void compareStored(const QString& group, const QVariantMap& expected)
{
    // Values are compared as text, so the number 99 matches "99" and true matches "true". Keys
    // that are not listed in the expected map are not looked at.
    QSettings settings;
    settings.beginGroup(group);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!it.value().isValid()) {
            QVERIFY2(!settings.contains(it.key()), qPrintable(it.key()));
        } else {
            QCOMPARE(settings.value(it.key()).toString(), it.value().toString());
        }
    }
}

// Spells the path out instead of asking RoasterSettings, so these tests also pin where the values
// are stored.
QString roasterGroup(const QString& key)
{
    return QStringLiteral("machines/") + key;
}

} // namespace

// The page tests build a tab directly, while the last two go through RoasterConfigWidget, where
// the choice between hint and tabs is made.
class RoasterPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roasterTabWritesBackWhatItShows_data();
    void roasterTabWritesBackWhatItShows();
    void typingTheNameStoresEveryKeystroke();
    void maximumUnitIsKeptUnderItsOwnKey();
    void translationTabWritesBackWhatItShows_data();
    void translationTabWritesBackWhatItShows();
    void translationEditsAreWrittenAtOnce();
    void sameRoasterAgainReloadsOnlyTheGraphs();
    void emptyKeyShowsTheHint();
};

// Runs before each data row as well, which the rows need because they share the groups of First
// and Second.
void RoasterPagesTest::init()
{
    IsolatedSettings::clear();
}

// Each row follows from one rule: the stored value is fitted to its field and written back if the
// field showed something else before.
void RoasterPagesTest::roasterTabWritesBackWhatItShows_data()
{
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantMap>("expected");
    // An invalid QVariant, which compareStored reads as "this key must not exist".
    const QVariant absent;

    QTest::newRow("nothing shown changes, nothing is written")
        << QVariantMap{} << QVariantMap{}
        << QVariantMap{{"databaseId", absent},         {"measurementInterval", absent},
                       {"minimumBatchWeight", absent}, {"minimumBatchUnit", absent},
                       {"maximumBatchWeight", absent}, {"maximumWeightUnit", absent}};
    // The box shows 0 for the first roaster, so fitting 150 to 99 changes it and 99 is written.
    QTest::newRow("database id above the range")
        << QVariantMap{} << QVariantMap{{"databaseId", 150}} << QVariantMap{{"databaseId", 99}};
    // The box already shows 99 when 150 is fitted to 99. Nothing changes in the box, so nothing is
    // written and 150 stays stored.
    QTest::newRow("database id above the range, 99 shown before")
        << QVariantMap{{"databaseId", 99}} << QVariantMap{{"databaseId", 150}}
        << QVariantMap{{"databaseId", 150}};
    QTest::newRow("interval too long")
        << QVariantMap{} << QVariantMap{{"measurementInterval", 5000}}
        << QVariantMap{{"measurementInterval", 1000}};
    QTest::newRow("interval 0") << QVariantMap{} << QVariantMap{{"measurementInterval", 0}}
                                << QVariantMap{{"measurementInterval", 1}};
    // "fast" is no number and gives the default of 250. The 100 shown before makes this a change,
    // so 250 replaces the text.
    QTest::newRow("interval no number, another shown before")
        << QVariantMap{{"measurementInterval", 100}} << QVariantMap{{"measurementInterval", "fast"}}
        << QVariantMap{{"measurementInterval", 250}};
    // Absent weights load as 0 Lb. Coming from 10 Kg, both the number and the unit change, so both
    // are written although the roaster had neither.
    QTest::newRow("weights absent after 10 Kg")
        << QVariantMap{{"minimumBatchWeight", 10}, {"minimumBatchUnit", "Kg"}} << QVariantMap{}
        << QVariantMap{{"minimumBatchWeight", 0}, {"minimumBatchUnit", "Lb"}};
    // The field keeps two decimals, so 12.345 is shown and written as 12.35.
    QTest::newRow("weight with three decimals")
        << QVariantMap{} << QVariantMap{{"maximumBatchWeight", 12.345}}
        << QVariantMap{{"maximumBatchWeight", 12.35}};
    // Units are matched with regard to case. "kg" fits no entry, the unit box goes blank, and this
    // blank replaces the stored text.
    QTest::newRow("unit in lower case selects none")
        << QVariantMap{} << QVariantMap{{"maximumWeightUnit", "kg"}}
        << QVariantMap{{"maximumWeightUnit", ""}};
}

void RoasterPagesTest::roasterTabWritesBackWhatItShows()
{
    QFETCH(QVariantMap, before);
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expected);
    store(roasterGroup(First), before);
    store(roasterGroup(Second), stored);

    RoasterConfigPage page;
    // Loading First just sets what the fields show, so that the next call starts from "before".
    page.setKey(First);
    page.setKey(Second);
    compareStored(roasterGroup(Second), expected);
    // The tab shows what the roaster now reads: the stored value within the
    // range (stored as shown unless the box showed it already).
    QSettings settings;
    settings.beginGroup(roasterGroup(Second));
    using Fields = RoasterSettings::RoasterFields;
    auto* interval = ConfigForms::field<QSpinBox>(&page, "Measurement Interval (ms):");
    // The second argument is the default used for a missing or unreadable value. The reader fits
    // values to the range as the box does: in the row that leaves 150 stored, both give 99.
    QCOMPARE(interval->value(), Fields::MeasurementInterval.readerValue(settings, 250));
    auto* databaseId = ConfigForms::field<QSpinBox>(&page, "Database ID: ");
    QCOMPARE(databaseId->value(), Fields::DatabaseId.readerValue(settings, 0));
}

void RoasterPagesTest::typingTheNameStoresEveryKeystroke()
{
    store(roasterGroup(First), {{"name", "Probat"}});
    RoasterConfigPage page;
    page.setKey(First);
    auto* name = ConfigForms::field<QLineEdit>(&page, "Name: ");
    QCOMPARE(name->text(), QStringLiteral("Probat"));
    // Clearing comes before the spy is attached, so the two signals counted below come from the
    // two typed letters.
    name->clear();
    QSignalSpy renamed(&page, &RoasterConfigPage::nameChanged);
    QTest::keyClicks(name, "Lo");
    QCOMPARE(renamed.size(), 2);
    QCOMPARE(renamed.at(0).at(0).toString(), QStringLiteral("L"));
    QCOMPARE(renamed.at(1).at(0).toString(), QStringLiteral("Lo"));
    compareStored(roasterGroup(First), {{"name", "Lo"}});
    // Loading writes no name.
    page.setKey(Second);
    compareStored(roasterGroup(Second), {{"name", QVariant()}});
}

void RoasterPagesTest::maximumUnitIsKeptUnderItsOwnKey()
{
    RoasterConfigPage page;
    page.setKey(First);
    auto* maximum = ConfigForms::field<WeightEdit>(&page, "Maximum Batch Weight: ");
    maximum->setUnitText("Kg");
    // The two units use differently formed keys, maximumWeightUnit and minimumBatchUnit. The empty
    // braces are an invalid value, so the minimum's unit must still be absent.
    compareStored(roasterGroup(First), {{"maximumWeightUnit", "Kg"}, {"minimumBatchUnit", {}}});
    page.setKey(Second);
    // Second has no stored unit, so the default Lb replaces the Kg on show. Being a change, it is
    // also written, as the last check of this test confirms.
    QCOMPARE(maximum->unitText(), QStringLiteral("Lb"));
    page.setKey(First);
    QCOMPARE(maximum->unitText(), QStringLiteral("Kg"));
    compareStored(roasterGroup(Second), {{"maximumWeightUnit", "Lb"}});
}

void RoasterPagesTest::translationTabWritesBackWhatItShows_data()
{
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantMap>("expected");
    const QVariant absent;

    // The first roaster shown gets the threshold and skip it shows.
    QTest::newRow("first roaster") << QVariantMap{} << QVariantMap{}
                                   << QVariantMap{{"threshold", absent},
                                                  {"skip", absent},
                                                  {"column", absent},
                                                  {"autoEnabled", absent}};
    // Both limits are 999, so 5000 and 1000 end up as the same number.
    QTest::newRow("threshold and skip above the range")
        << QVariantMap{} << QVariantMap{{"threshold", 5000}, {"skip", 1000}}
        << QVariantMap{{"threshold", 999}, {"skip", 999}};
    // Threshold, skip and the check box fall back to 300, 90 and off, and are written as changes.
    // The channel is the exception: loading does not write it, so it stays absent.
    QTest::newRow("absent after other values")
        << QVariantMap{{"threshold", 200}, {"skip", 30}, {"autoEnabled", true}, {"column", "Bean"}}
        << QVariantMap{}
        << QVariantMap{
               {"threshold", 300}, {"skip", 90}, {"autoEnabled", false}, {"column", absent}};
    // "hot" gives the default of 300, which is written because 200 was shown before.
    QTest::newRow("no number") << QVariantMap{{"threshold", 200}}
                               << QVariantMap{{"threshold", "hot"}}
                               << QVariantMap{{"threshold", 300}};
}

void RoasterPagesTest::translationTabWritesBackWhatItShows()
{
    QFETCH(QVariantMap, before);
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expected);
    store(roasterGroup(First) + "/translation", before);
    store(roasterGroup(Second) + "/translation", stored);

    TranslationConfigPage page;
    page.setKey(First);
    // On this tab the very first load writes the threshold and skip even where none was stored:
    // with an empty "before" First ends up with 300 and 90, otherwise it keeps its own values.
    compareStored(
        roasterGroup(First) + "/translation",
        {{"threshold", before.value("threshold", 300)}, {"skip", before.value("skip", 90)}});
    page.setKey(Second);
    compareStored(roasterGroup(Second) + "/translation", expected);
}

void RoasterPagesTest::translationEditsAreWrittenAtOnce()
{
    TranslationConfigPage page;
    page.setKey(First);
    const QString group = roasterGroup(First) + "/translation";
    auto* column = ConfigForms::field<QLineEdit>(&page, "Channel: ");
    QTest::keyClicks(column, "B");
    compareStored(group, {{"column", "B"}});
    QTest::keyClicks(column, "e");
    compareStored(group, {{"column", "Be"}});
    column->selectAll();
    QTest::keyClick(column, Qt::Key_Delete);
    compareStored(group, {{"column", ""}});

    auto* automatic =
        qobject_cast<QCheckBox*>(ConfigForms::button(&page, "Enable Automatic Translation"));
    // The box starts unchecked, so the first click stores true and the second false.
    automatic->click();
    compareStored(group, {{"autoEnabled", true}});
    automatic->click();
    compareStored(group, {{"autoEnabled", false}});
    // One step up from the default of 90, which is where the 91 below comes from.
    ConfigForms::field<QSpinBox>(&page, "Initial Duration Skip: ")->stepUp();
    compareStored(group, {{"skip", 91}});

    // The same roaster again does not reload: the skip stays as shown.
    store(group, {{"skip", 10}});
    // First is already loaded, so the page ignores the call; a reload would show the 10 just
    // stored.
    page.setKey(First);
    QCOMPARE(ConfigForms::field<QSpinBox>(&page, "Initial Duration Skip: ")->value(), 91);
}

void RoasterPagesTest::sameRoasterAgainReloadsOnlyTheGraphs()
{
    // The constructor already loads First, so the setKey call below repeats a key that is in use.
    RoasterConfigWidget widget(First);
    QSettings settings;
    settings.setValue(roasterGroup(First) + "/name", "Renamed elsewhere");
    // Loading had written this value. If it is back after setKey, the graphs tab has loaded again.
    settings.remove(roasterGroup(First) + "/graphMaxTempF");
    widget.setKey(First);
    // The name field still shows the empty name from the first load, so the roaster tab did not
    // read the new one.
    QCOMPARE(ConfigForms::field<QLineEdit>(&widget, "Name: ")->text(), QString());
    QCOMPARE(settings.value(roasterGroup(First) + "/graphMaxTempF").toInt(), 500);
}

void RoasterPagesTest::emptyKeyShowsTheHint()
{
    // The braces matter: with parentheses around QString() this line would declare a function
    // instead of a widget.
    RoasterConfigWidget widget{QString()};
    auto* stack = widget.findChild<QStackedWidget*>();
    auto* hint = qobject_cast<QLabel*>(stack->currentWidget());
    QVERIFY(hint);
    QCOMPARE(hint->text(), QStringLiteral("Select a roaster."));
    // Nothing is written for no roaster.
    QVERIFY(QSettings().allKeys().isEmpty());

    widget.setKey(First);
    QVERIFY(!qobject_cast<QLabel*>(stack->currentWidget()));
    ConfigForms::field<QLineEdit>(&widget, "Name: ")->setText("Kept");
    widget.setKey(QString());
    QVERIFY(qobject_cast<QLabel*>(stack->currentWidget()));
    // Going back to the empty key switches the page on show but leaves the fields of the tabs as
    // they were.
    QCOMPARE(ConfigForms::field<QLineEdit>(&widget, "Name: ")->text(), QStringLiteral("Kept"));
}

MARVOK_TEST_MAIN(RoasterPagesTest)
#include "tst_roasterpages.moc"
