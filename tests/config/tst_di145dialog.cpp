// The DI-145 device dialog with its channel pages: what OK writes, that
// opening a device and pressing OK changes nothing, and what the pages make
// of stored values their widgets cannot show.

#include "config/CalibrationConfigPage.h"
#include "config/ChannelActionConfigPage.h"
#include "config/DI145ConfigDialog.h"
#include "config/DisplayConfigPage.h"
#include "config/RateConfigPage.h"
#include "config/SmoothingConfigPage.h"
#include "support/ConfigForms.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>

namespace {

// Settings path of the one device used here. Dialogs and pages get it through setKey(), and the
// tests put it in front of a key to read or write the store directly.
const QString Device = QStringLiteral("machines/aaaa0000000000000000000000000001/devices/d1");

// Snapshot of the whole store with each value as text, so that two states can be compared without
// regard to the stored types. The map is ordered by key, which makes the comparison independent of
// the order of writing.
QMap<QString, QString> storedValues()
{
    QSettings settings;
    QMap<QString, QString> values;
    for (const QString& key : settings.allKeys()) {
        values.insert(key, settings.value(key).toString());
    }
    return values;
}

// Writes the points in the order given, without sorting or merging, so a test can begin from a
// store the page itself would not leave. Array index 0 is stored as entry 1, next to a "size" key.
void writePoints(const QString& group, const QList<std::pair<double, double>>& points)
{
    QSettings settings;
    settings.beginWriteArray(group + "/ControlPoints", int(points.size()));
    for (int i = 0; i < points.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue("Input", points.at(i).first);
        settings.setValue("Output", points.at(i).second);
    }
    settings.endArray();
}

QStringList points(CalibrationConfigPage& page)
{
    QStringList texts;
    auto* model = page.findChild<QListView*>()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, 0).data().toString());
    }
    return texts;
}

// Relies on the order in which the page creates its boxes. value() gives null for an index out of
// range, where at() would assert.
QDoubleSpinBox* calibrationBox(CalibrationConfigPage& page, int index)
{
    // Input, output, linear weight, in that order.
    return page.findChildren<QDoubleSpinBox*>().value(index);
}

} // namespace

// Each test works against the real settings store and checks what is in it after OK, Cancel or a
// save. They are independent of each other because the store is emptied in between.
class Di145DialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newDeviceWritesEveryKeyWithItsDefault();
    void openAndOkChangesNoStoredValue();
    void cancelWritesNothing();
    void numberFieldWithoutANumberBlocksOk();
    void portChooserFillsTheSerialPort();
    void channelPagesShowStoredValuesWithinTheirRanges_data();
    void channelPagesShowStoredValuesWithinTheirRanges();
    void calibrationPointsStaySortedByInput();
    void actionsPageStoresNothing();
};

// Qt Test calls this before each test function and before each data row, so no row sees a key left
// by the row before.
void Di145DialogTest::init()
{
    IsolatedSettings::clear();
}

// Accepts a dialog for a device that has no stored keys and compares the entire store with the
// expected defaults, so a missing key fails as well as an additional one.
void Di145DialogTest::newDeviceWritesEveryKeyWithItsDefault()
{
    DI145ConfigDialog dialog;
    dialog.setKey(Device);
    QCOMPARE(ConfigForms::field<QLineEdit>(&dialog, "Device Name")->text(),
             QStringLiteral("DI-145"));
    QCOMPARE(ConfigForms::field<QLineEdit>(&dialog, "Serial Port")->text(), QString());
    QCOMPARE(ConfigForms::field<QComboBox>(&dialog, "Detected Ports")->currentIndex(), 0);
    QVERIFY(ConfigForms::pressOk(&dialog));

    const QMap<QString, QString> device{{"driver", "DI145"}, {"name", "DI-145"}, {"port", ""}};
    // The 21 keys shared by the four channels. With RateColor, added in the loop, and the three
    // device keys that makes 4 x 22 + 3 = 91 entries. An empty point list still stores its size of
    // 0.
    const QMap<QString, QString> channel{
        {"enabled", "false"},         {"name", "Channel Name"},  {"unit", "0"},
        {"GrossCalibration", "true"}, {"MeasuredLower", "0"},    {"MappedLower", "0"},
        {"MeasuredUpper", "100"},     {"MappedUpper", "100"},    {"Clamp", "false"},
        {"color", "#ff0000"},         {"showIndicator", "true"}, {"logChannel", "true"},
        {"limitPrecision", "false"},  {"decimalPlaces", "0"},    {"RateScale", "1"},
        {"RateName", "Rate"},         {"LogRate", "true"},       {"EWMAalpha", "1"},
        {"SmoothingWindow", "0"},     {"LinearWeight", "1"},     {"ControlPoints/size", "0"}};
    QMap<QString, QString> expected;
    for (auto it = device.cbegin(); it != device.cend(); ++it) {
        expected.insert(Device + "/" + it.key(), it.value());
    }
    for (int n = 1; n <= 4; ++n) {
        for (auto it = channel.cbegin(); it != channel.cend(); ++it) {
            expected.insert(QStringLiteral("%1/channel%2/%3").arg(Device).arg(n).arg(it.key()),
                            it.value());
        }
        // No colour of its own: stored as none.
        expected.insert(QStringLiteral("%1/channel%2/RateColor").arg(Device).arg(n), "");
    }
    // Colours by name, none as an empty name.
    QMap<QString, QString> stored = storedValues();
    // Turns the stored colours into names before comparing, because an expected entry is plain
    // text while the store holds colour values.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Leaves out the first letter so that both "color" and "RateColor" match.
        if (it.key().endsWith("olor")) {
            const QColor color = QSettings().value(it.key()).value<QColor>();
            it.value() = color.isValid() ? color.name() : QString();
        }
    }
    QCOMPARE(stored, expected);
}

// Stores one fully described channel, accepts a first dialog to fill in the keys of the other
// channels, then accepts a second one and requires the store to be identical before and after it.
void Di145DialogTest::openAndOkChangesNoStoredValue()
{
    {
        // The block ends this object and its open groups before the points are written with full
        // paths.
        QSettings settings;
        settings.beginGroup(Device);
        settings.setValue("driver", "DI145");
        settings.setValue("name", "Drum");
        settings.setValue("port", "/tmp/marvok-di145");
        settings.beginGroup("channel2");
        // Apart from GrossCalibration and logChannel, each value differs from its default, so a
        // field that fell back to the default on loading would change the store. All lie within
        // what the widgets accept, so none is clamped.
        const QList<std::pair<QString, QVariant>> values{{"enabled", true},
                                                         {"name", "Bean"},
                                                         {"unit", 1},
                                                         {"GrossCalibration", true},
                                                         {"MeasuredLower", -20},
                                                         {"MappedLower", 32},
                                                         {"MeasuredUpper", 4000},
                                                         {"MappedUpper", 212},
                                                         {"Clamp", true},
                                                         {"color", QColor("#1f4fd1")},
                                                         {"showIndicator", false},
                                                         {"logChannel", true},
                                                         {"limitPrecision", true},
                                                         {"decimalPlaces", 2},
                                                         {"RateScale", 60},
                                                         {"RateName", "Bean Rate"},
                                                         {"LogRate", false},
                                                         {"RateColor", QColor(Qt::darkGreen)},
                                                         {"EWMAalpha", 0.35},
                                                         {"SmoothingWindow", 10},
                                                         {"LinearWeight", 0.5}};
        for (const auto& [key, value] : values) {
            settings.setValue(key, value);
        }
    }
    // Numbers a six-digit display would round.
    writePoints(Device + "/channel2",
                {{0.1 + 0.2, 1.0 / 3.0}, {123.456789, 130.000001}, {999.99, 2000}});
    // Every channel once written, as a dialog accepted before leaves them.
    DI145ConfigDialog first;
    first.setKey(Device);
    QVERIFY(ConfigForms::pressOk(&first));
    // Taken after the first OK. Taken earlier, the keys written for channels 1, 3 and 4 would
    // count as changes.
    const QMap<QString, QString> before = storedValues();
    // Makes sure the snapshot is itself exact: if the first OK had already rounded the number,
    // comparing the two passes would not notice. Entry 2 is the second point, since arrays are
    // stored from 1.
    QCOMPARE(before.value(Device + "/channel2/ControlPoints/2/Input"),
             QStringLiteral("123.456789"));

    DI145ConfigDialog dialog;
    dialog.setKey(Device);
    auto* calibration = qobject_cast<CalibrationConfigPage*>(
        ConfigForms::tab(ConfigForms::tab(&dialog, "Channel 2"), "Calibration"));
    QVERIFY(calibration);
    // The list shows as many digits as are needed to get the same double back. 0.1 + 0.2 therefore
    // appears with 17 decimals, and 999.99 stays short.
    QCOMPARE(points(*calibration),
             QStringList({QStringLiteral("0.30000000000000004 \u21a6 0.3333333333333333"),
                          QStringLiteral("123.456789 \u21a6 130.000001"),
                          QStringLiteral("999.99 \u21a6 2000")}));
    QVERIFY(ConfigForms::pressOk(&dialog));
    QCOMPARE(storedValues(), before);
}

// The store starts out empty, so a single key written by setKey(), the edit or reject() would fail
// the check.
void Di145DialogTest::cancelWritesNothing()
{
    DI145ConfigDialog dialog;
    dialog.setKey(Device);
    ConfigForms::field<QLineEdit>(&dialog, "Device Name")->setText("Changed");
    dialog.reject();
    QVERIFY(QSettings().allKeys().isEmpty());
}

// Types into the spin boxes key by key, since setValue() cannot leave a box empty or with a lone
// sign, and follows the state of the OK button through those steps.
void Di145DialogTest::numberFieldWithoutANumberBlocksOk()
{
    DI145ConfigDialog dialog;
    dialog.setKey(Device);
    dialog.show();
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QWidget* channel = ConfigForms::tab(&dialog, "Channel 3");
    auto* highOutput = ConfigForms::field<QSpinBox>(channel, "High Output");
    // The line edit inside the spin box, which takes the keys directly.
    auto* editor = highOutput->findChild<QLineEdit*>();
    editor->selectAll();
    // Leaves the field empty, which is the first state without a number.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
    // A lone minus sign is the start of a number but not yet one, so OK has to stay disabled.
    QTest::keyClicks(editor, "-");
    QVERIFY(!ok->isEnabled());
    // Appended to the sign, this makes -40, and OK comes back without any other action.
    QTest::keyClicks(editor, "40");
    QVERIFY(ok->isEnabled());
    QVERIFY(ConfigForms::pressOk(&dialog));
    QCOMPARE(QSettings().value(Device + "/channel3/MappedUpper").toInt(), -40);

    // A calibration point entry blocks OK the same way.
    DI145ConfigDialog second;
    second.setKey(Device);
    second.show();
    auto* calibration = qobject_cast<CalibrationConfigPage*>(
        ConfigForms::tab(ConfigForms::tab(&second, "Channel 1"), "Calibration"));
    auto* inputEditor = calibrationBox(*calibration, 0)->findChild<QLineEdit*>();
    inputEditor->selectAll();
    QTest::keyClick(inputEditor, Qt::Key_Backspace);
    // The entry boxes for a new point are not settings themselves, yet an empty one still keeps
    // the dialog from being accepted.
    QVERIFY(!ConfigForms::pressOk(&second));
}

// The chooser writes into the port field but not the other way round: choosing an entry replaces
// the text, while loading or typing a port does not move the chooser.
void Di145DialogTest::portChooserFillsTheSerialPort()
{
    QSettings().setValue(Device + "/port", "/tmp/marvok-pty");
    DI145ConfigDialog dialog;
    dialog.setKey(Device);
    auto* chooser = ConfigForms::field<QComboBox>(&dialog, "Detected Ports");
    auto* port = ConfigForms::field<QLineEdit>(&dialog, "Serial Port");
    // The stored port is not picked in the chooser, which stays on its blank entry, and showing
    // the dialog does not wipe the port.
    QCOMPARE(chooser->currentIndex(), 0);
    QCOMPARE(chooser->itemText(0), QString());
    QCOMPARE(port->text(), QStringLiteral("/tmp/marvok-pty"));
    // The ports found on this machine, if any, follow the blank entry.
    chooser->addItem("ttyTEST0");
    // Picks the entry just added by counting from the end, so the test does not depend on how many
    // real ports the machine has.
    chooser->setCurrentIndex(chooser->count() - 1);
    QCOMPARE(port->text(), QStringLiteral("ttyTEST0"));
    chooser->setCurrentIndex(0);
    // Choosing the blank entry empties the field; it does not bring back the port that was stored
    // before.
    QCOMPARE(port->text(), QString());
    // Typing leaves the chooser alone.
    QTest::keyClicks(port, "/dev/pts/7");
    QCOMPARE(chooser->currentIndex(), 0);
    QVERIFY(ConfigForms::pressOk(&dialog));
    QCOMPARE(QSettings().value(Device + "/port").toString(), QStringLiteral("/dev/pts/7"));
}

// Each row gives a channel key, the value found in the store and the value written back by opening
// the dialog and pressing OK.
void Di145DialogTest::channelPagesShowStoredValuesWithinTheirRanges_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    // Variants, because the rows mix numbers, text and colours.
    QTest::addColumn<QVariant>("saved");

    QTest::newRow("decimal places") << "decimalPlaces" << QVariant(150) << QVariant(99);
    // The rate scale is held between 1 and 60, so 0 rises to 1 and 600 in the next row drops to
    // 60.
    QTest::newRow("rate scale 0") << "RateScale" << QVariant(0) << QVariant(1);
    QTest::newRow("rate scale long") << "RateScale" << QVariant(600) << QVariant(60);
    QTest::newRow("smoothing window") << "SmoothingWindow" << QVariant(100) << QVariant(60);
    // The box keeps two decimals, so 0.123 is saved as 0.12. Its lowest weight is 0.01, which is
    // where the 0 of the next row ends up.
    QTest::newRow("weight decimals") << "EWMAalpha" << QVariant(0.123) << QVariant(0.12);
    QTest::newRow("weight 0") << "EWMAalpha" << QVariant(0) << QVariant(0.01);
    QTest::newRow("linear weight") << "LinearWeight" << QVariant(5) << QVariant(1);
    QTest::newRow("low input") << "MeasuredLower" << QVariant(-20000) << QVariant(-16384);
    // Text that is no number falls back to the field's default of 100, not to 0.
    QTest::newRow("high output no number") << "MappedUpper" << QVariant("hot") << QVariant(100);
    // A choice that does not exist leaves the combo box without a selection, and its index of -1
    // is what gets saved.
    QTest::newRow("unit beyond the choices") << "unit" << QVariant(5) << QVariant(-1);
    // A colour stored as text is understood on loading and written back as a colour value.
    QTest::newRow("colour by name")
        << "color" << QVariant("#1f4fd1") << QVariant(QColor("#1f4fd1"));
}

void Di145DialogTest::channelPagesShowStoredValuesWithinTheirRanges()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, saved);
    // Stores just this one key; the other fields of the channel load with their defaults.
    QSettings().setValue(Device + "/channel1/" + key, stored);
    DI145ConfigDialog dialog;
    dialog.setKey(Device);
    QVERIFY(ConfigForms::pressOk(&dialog));
    const QVariant value = QSettings().value(Device + "/channel1/" + key);
    if (saved.typeId() == QMetaType::QColor) {
        QCOMPARE(value.value<QColor>(), saved.value<QColor>());
    } else {
        // Compared as numbers, so it does not matter whether the store holds an integer, a double
        // or text.
        QCOMPARE(value.toDouble(), saved.toDouble());
    }
}

// Uses the page by itself, without the dialog, so the points lie directly under the device path.
// The steps build on each other: load, insert, replace, remove, save, then empty the list and save
// again.
void Di145DialogTest::calibrationPointsStaySortedByInput()
{
    writePoints(Device, {{300, 310}, {100, 90}, {300, 320}});
    CalibrationConfigPage page;
    page.setKey(Device);
    // A later entry with the same input replaces the earlier.
    QCOMPARE(points(page), QStringList({"100 \u21a6 90", "300 \u21a6 320"}));
    // The new input of 200 belongs between the two loaded points, so appending it at the end would
    // fail the check below.
    calibrationBox(page, 0)->setValue(200);
    calibrationBox(page, 1)->setValue(212.5);
    ConfigForms::button(&page, "Add Point")->click();
    // An input that is already listed changes the point in place: 90 becomes 95 and the list stays
    // at three entries.
    calibrationBox(page, 0)->setValue(100);
    calibrationBox(page, 1)->setValue(95);
    ConfigForms::button(&page, "Add Point")->click();
    QCOMPARE(points(page), QStringList({"100 \u21a6 95", "200 \u21a6 212.5", "300 \u21a6 320"}));

    // Nothing selected removes nothing; two selected go together.
    auto* remove = ConfigForms::button(&page, "Remove Point");
    remove->click();
    QCOMPARE(points(page).size(), 3);
    auto* view = page.findChild<QListView*>();
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The Select flag adds to the selection without clearing it, so after both calls the first and
    // the last row are selected and the middle one is not.
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
    view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select);
    remove->click();
    QCOMPARE(points(page), QStringList({"200 \u21a6 212.5"}));
    page.saveSettings();
    // Settings objects in one process see each other's changes, so this one also shows what the
    // second save below writes.
    QSettings settings;
    QCOMPARE(settings.value(Device + "/ControlPoints/size").toInt(), 1);
    QCOMPARE(settings.value(Device + "/ControlPoints/1/Output").toDouble(), 212.5);
    // The store held three points when the page was loaded. Saving a shorter list has to delete
    // the surplus entries, not just lower the size.
    QVERIFY(!settings.contains(Device + "/ControlPoints/2/Input"));

    view->selectAll();
    remove->click();
    page.saveSettings();
    // An emptied list is stored as a size of 0, with the last remaining entry deleted.
    QCOMPARE(settings.value(Device + "/ControlPoints/size").toInt(), 0);
    QVERIFY(!settings.contains(Device + "/ControlPoints/1/Input"));
}

// Fills in an action, creates it and saves the page, and still expects an empty store.
void Di145DialogTest::actionsPageStoresNothing()
{
    ChannelActionConfigPage page;
    page.setKey(Device);
    auto* kind = page.findChild<QComboBox*>();
    QCOMPARE(kind->count(), 2);
    // Switches to the second kind of action before its note text is filled in.
    kind->setCurrentIndex(1);
    ConfigForms::field<QLineEdit>(&page, "Note Text:")->setText("Charge");
    ConfigForms::button(&page, "Create Action")->click();
    page.saveSettings();
    QVERIFY(QSettings().allKeys().isEmpty());
}

MARVOK_TEST_MAIN(Di145DialogTest)
#include "tst_di145dialog.moc"
