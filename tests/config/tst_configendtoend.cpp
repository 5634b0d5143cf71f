// A roaster made only through the configuration window, from an empty
// settings store, then roasted with "Roast Coffee" against the simulated
// DI-145 and the simulated Phidget22 library: the running roaster shows the
// buttons, scales, colours, range timer, translation and calibrated values
// the window wrote, and stops the unit when its windows close.

#include "acquisition/BatchTranslator.h"
#include "acquisition/RangeTimer.h"
#include "app/LaunchWindow.h"
#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "config/ColorButton.h"
#include "config/DI145ConfigDialog.h"
#include "config/Phidget22TemperatureDialog.h"
#include "config/RangeSettingsDialog.h"
#include "config/RoasterConfigWindow.h"
#include "config/SeriesColorDialog.h"
#include "roasting/GraphModel.h"
#include "roasting/GraphWidget.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "roasting/TemperatureIndicatorModel.h"
#include "roasting/ValueIndicatorModel.h"
#include "support/ApplicationTestMain.h"
#include "support/ConfigForms.h"
#include "support/Di145SimulatorProcess.h"
#include "support/Phidget22Simulation.h"
#include "widgets/RoasterSelector.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

namespace {

// Null until simulate() has run. The test body reads its call log directly, so simulate() has to
// come first.
Phidget22Simulation* simulation = nullptr;

// Builds the simulated library from the sample scenario in the source tree, whose root comes from
// the MARVOK_SOURCE_DIR environment variable, and publishes it through the pointer above.
void simulate()
{
    QFile sample(qEnvironmentVariable("MARVOK_SOURCE_DIR")
                 + QStringLiteral("/tools/phidget22sim/sample-roast.scenario"));
    sample.open(QIODevice::ReadOnly | QIODevice::Text);
    // Static, so the instance is built on the first call and lives until the process ends. The
    // pointer therefore stays valid for the whole test, and a second call would keep the first
    // instance and its scenario.
    static Phidget22Simulation instance(QString::fromUtf8(sample.readAll()));
    simulation = &instance;
}

// Looks up a field by its label and logs the label when there is none. Callers use the result at
// once, so the warning is what tells a reader which label no longer matches the form.
template<typename Field>
Field* fieldIn(QWidget* root, const QString& label)
{
    Field* found = ConfigForms::field<Field>(root, label);
    if (!found) {
        qWarning() << "no field" << label;
    }
    return found;
}

// Narrows the search to the group box with exactly this title before looking for the label,
// because "Maximum" is asked for in more than one group of the graphs page. Returns null when no
// title matches.
QSpinBox* axisBox(QWidget* page, const QString& group, const QString& label)
{
    for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
        if (box->title() == group) {
            return ConfigForms::field<QSpinBox>(box, label);
        }
    }
    return nullptr;
}

// Waits up to five seconds for a dialog of the given type and returns null if none opens. The wait
// keeps the event loop running, so a dialog that opens after trigger() or click() has returned is
// still found.
template<typename Dialog>
Dialog* waitForDialog()
{
    if (!QTest::qWaitFor([] { return ConfigForms::openDialog<Dialog>() != nullptr; }, 5000)) {
        return nullptr;
    }
    // The predicate above yields just a bool, so the dialog is looked up once more to get its
    // pointer.
    return ConfigForms::openDialog<Dialog>();
}

// A reference profile with a "Bean" column.
QByteArray reference()
{
    // The batch and its column live on the stack for this call alone; the profile leaves as
    // serialized bytes, which the test feeds back through a buffer.
    Batch batch;
    // The name has to equal the series name that configureRoaster() enters on the graphs tab,
    // because the test expects that series' colour on this column.
    ValueColumn bean(QStringLiteral("Bean"));
    batch.addColumn(&bean);
    bean.input({0, 200});
    bean.input({60000, 300});
    return batch.serialize();
}

} // namespace

// Has a single test slot; the helpers sit outside the slots section so that Qt Test does not run
// them as tests. A failed QVERIFY in a helper returns from that helper alone, so the test slot has
// to ask afterwards whether anything failed.
class ConfigEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void roasterMadeInTheWindowRoasts();

private:
    void configureRoaster(RoasterConfigWindow* window, const QString& port);
    void addDi145(QWidget* devices, const QString& port);
    void addPhidget22(QWidget* devices);
};

// Adds the DI-145 with two channels whose scales turn the simulator's constant readings into the
// round figures checked later. The port is the link path of the simulator process.
void ConfigEndToEndTest::addDi145(QWidget* devices, const QString& port)
{
    ConfigForms::action(devices, "DATAQ DI-145")->trigger();
    auto* dialog = waitForDialog<DI145ConfigDialog>();
    QVERIFY(dialog);
    fieldIn<QLineEdit>(dialog, "Device Name")->setText("Drum unit");
    fieldIn<QLineEdit>(dialog, "Serial Port")->setText(port);

    QWidget* bean = ConfigForms::tab(dialog, "Channel 1");
    // A click toggles, so this relies on a new channel starting out disabled.
    ConfigForms::button(bean, "Enable Channel")->click();
    fieldIn<QLineEdit>(bean, "Channel Name")->setText("Bean");
    // Counts 0 to 100 read as 32 to 212.
    fieldIn<QSpinBox>(bean, "Low Output")->setValue(32);
    // The input range keeps its default of 0 to 100, so one count is worth (212 - 32) / 100 = 1.8,
    // and 50 counts give 32 + 90 = 122.
    fieldIn<QSpinBox>(bean, "High Output")->setValue(212);
    // Both the Display and the Rate tab have a field labelled "Color", so each is looked up inside
    // its own tab and not in the whole channel page.
    fieldIn<ColorButton>(ConfigForms::tab(bean, "Display"), "Color")->setColor(QColor("#1f4fd1"));
    QWidget* rate = ConfigForms::tab(bean, "Rate");
    fieldIn<QLineEdit>(rate, "Rate Name")->setText("Bean Rate");
    fieldIn<ColorButton>(rate, "Color")->setColor(QColor("#2e9e3a"));
    QWidget* smoothing = ConfigForms::tab(bean, "Smoothing");
    // Smoothing is switched on to take part in the chain, but the simulated input is constant, so
    // it does not move the settled value the test waits for.
    fieldIn<QDoubleSpinBox>(smoothing, "Current Measurement Weight")->setValue(0.5);
    fieldIn<QSpinBox>(smoothing, "Smoothing Window (seconds)")->setValue(2);
    QWidget* calibration = ConfigForms::tab(bean, "Calibration");
    // The boxes carry no label here and are told apart by creation order: input first, output
    // second.
    const QList<QDoubleSpinBox*> point = calibration->findChildren<QDoubleSpinBox*>();
    // Both points lie on output = 1.1 x input. The scaled reading of 122 falls between them and
    // becomes 110 + 0.22 x 110 = 134.2.
    for (const auto& [input, output] : {std::pair{100.0, 110.0}, std::pair{200.0, 220.0}}) {
        point.at(0)->setValue(input);
        point.at(1)->setValue(output);
        ConfigForms::button(calibration, "Add Point")->click();
    }

    QWidget* gas = ConfigForms::tab(dialog, "Channel 2");
    ConfigForms::button(gas, "Enable Channel")->click();
    fieldIn<QLineEdit>(gas, "Channel Name")->setText("Gas");
    fieldIn<QComboBox>(gas, "Data Type")->setCurrentIndex(1);
    // With the low output left at 0 and the inputs at 0 to 100, a count is worth 0.5, so 60 counts
    // read as 30.
    fieldIn<QSpinBox>(gas, "High Output")->setValue(50);
    // Rate logging is on by default, so this click turns it off. That is why the probe's column
    // directly follows the gas column in the live batch.
    ConfigForms::button(ConfigForms::tab(gas, "Rate"), "Record")->click();
    QVERIFY(ConfigForms::pressOk(dialog));
}

// Adds one thermocouple channel picked from those the simulated library reports. The dialog is
// confirmed with OK, so the device is stored like one a user made.
void ConfigEndToEndTest::addPhidget22(QWidget* devices)
{
    ConfigForms::action(devices, "Phidget 22 Temperature Channel")->trigger();
    auto* dialog = waitForDialog<Phidget22TemperatureDialog>();
    QVERIFY(dialog);
    auto* chooser = fieldIn<QComboBox>(dialog, "Detected Channels: ");
    const QString thermocouple = QStringLiteral("Thermocouple Input SN: 600001 Port: 0 Channel: 0");
    // Detected channels may arrive after the dialog has opened, hence the polling. findText()
    // gives -1 for a missing text, and index 0 is not accepted either, so the channel must come
    // after a first entry.
    QTRY_VERIFY(chooser->findText(thermocouple) > 0);
    chooser->setCurrentIndex(chooser->findText(thermocouple));
    fieldIn<QLineEdit>(dialog, "Channel Name: ")->setText("Probe");
    // This choice shows up again as the trailing 2 of the setThermocoupleType call that the test
    // looks for in the log.
    fieldIn<QComboBox>(dialog, "Thermocouple Type: ")->setCurrentText("K-Type");
    QVERIFY(ConfigForms::pressOk(dialog));
}

// Walks through the tabs in the order a user would. The tabs themselves have no OK step; just the
// dialogs opened from them are confirmed.
void ConfigEndToEndTest::configureRoaster(RoasterConfigWindow* window, const QString& port)
{
    // The roaster has to exist before its tabs are filled in, so naming it comes first.
    ConfigForms::button(window, "New")->click();
    auto* name = window->findChild<QInputDialog*>();
    QVERIFY(name);
    name->setTextValue("Test Drum");
    name->accept();

    QWidget* roaster = ConfigForms::tab(window, "Roaster");
    fieldIn<QSpinBox>(roaster, "Database ID: ")->setValue(5);
    fieldIn<QSpinBox>(roaster, "Measurement Interval (ms):")->setValue(100);

    QWidget* devices = ConfigForms::tab(window, "Devices");
    // The order of these two calls fixes the order of columns and indicators checked later: Bean
    // and Gas from the first device, then Probe from the second.
    addDi145(devices, port);
    addPhidget22(devices);

    QWidget* controls = ConfigForms::tab(window, "Controls");
    ConfigForms::action(controls, "Button")->trigger();
    // QDialog is a base type, so this would match another open dialog as well. It finds the
    // button's dialog because the ones before it have been closed.
    QDialog* button = waitForDialog<QDialog>();
    QVERIFY(button);
    fieldIn<QLineEdit>(button, "Name:")->setText("FC");
    fieldIn<QLineEdit>(button, "Button Text:")->setText("First Crack");
    // The %N part becomes a number when the button is pressed. The first press must give "Crack
    // 1", the text the range below waits for.
    fieldIn<QLineEdit>(button, "Note Text:")->setText("Crack %N");
    QVERIFY(ConfigForms::pressOk(button));

    QWidget* graphs = ConfigForms::tab(window, "Graphs");
    fieldIn<QSpinBox>(graphs, "Duration (min)")->setValue(15);
    axisBox(graphs, "Fahrenheit Temperature Settings", "Maximum")->setValue(480);
    axisBox(graphs, "Unitless Axis Settings", "Maximum")->setValue(120);
    ConfigForms::button(graphs, "New Series")->click();
    auto* series = waitForDialog<SeriesColorDialog>();
    QVERIFY(series);
    fieldIn<QLineEdit>(series, "Series Name")->setText("Bean");
    // This colour belongs to the reference profile's series. The live "Bean" column keeps the blue
    // set on the channel, and the test checks both.
    fieldIn<ColorButton>(series, "Series Color")->setColor(Qt::darkMagenta);
    QVERIFY(ConfigForms::pressOk(series));

    QWidget* ranges = ConfigForms::tab(window, "Ranges");
    ConfigForms::button(ranges, "New Range")->click();
    auto* range = waitForDialog<RangeSettingsDialog>();
    QVERIFY(range);
    fieldIn<QLineEdit>(range, "Range Name:")->setText("Development");
    fieldIn<QLineEdit>(range, "Channel:")->setText("Bean");
    // Picks the condition by position. It has to be the one that watches for the start note, or
    // the button press would not start the range.
    fieldIn<QComboBox>(range, "Start Condition")->setCurrentIndex(2);
    fieldIn<QLineEdit>(range, "Start Note")->setText("Crack 1");
    QVERIFY(ConfigForms::pressOk(range));

    QWidget* translation = ConfigForms::tab(window, "Translation");
    // Typed instead of set, since key events also emit textEdited, which setText() does not.
    QTest::keyClicks(fieldIn<QLineEdit>(translation, "Channel: "), "Gas");
    ConfigForms::button(translation, "Enable Automatic Translation")->click();
    fieldIn<QSpinBox>(translation, "Value: ")->setValue(45);
    fieldIn<QSpinBox>(translation, "Initial Duration Skip: ")->setValue(5);
}

void ConfigEndToEndTest::roasterMadeInTheWindowRoasts()
{
    // Declared before the simulator process, so the process object is destroyed first while the
    // directory holding its link still exists.
    QTemporaryDir directory;
    // The two constant waves feed the two enabled inputs in order: 50 for Bean and 60 for Gas.
    Di145SimulatorProcess unit(
        directory.filePath(
            QStringLiteral("di145-config-%1").arg(QCoreApplication::applicationPid())),
        {"--rate", "100", "--decimals", "3", "--wave", "constant:50", "--wave", "constant:60"});
    QVERIFY(unit.start());

    auto launcher = std::make_unique<LaunchWindow>();
    launcher->show();
    ConfigForms::action(launcher.get(), "Roasters")->trigger();
    auto* window = ConfigForms::openDialog<RoasterConfigWindow>();
    QVERIFY(window);
    configureRoaster(window, unit.linkPath());
    // Covers failures in configureRoaster() and in the two device helpers it calls, none of which
    // can end this function by themselves.
    if (QTest::currentTestFailed()) {
        return;
    }
    // The window goes before roasting starts, so the checks below do not lean on an editor that is
    // still open.
    delete window;

    QCOMPARE(launcher->findChild<RoasterSelector*>()->currentText(), QStringLiteral("Test Drum"));
    ConfigForms::button(launcher.get(), "Roast Coffee")->click();
    const QList<RoastingWindow*> roasting = ConfigForms::openWindows<RoastingWindow>();
    QCOMPARE(roasting.size(), 1);
    // A QPointer turns null when the roaster is destroyed, which is how the end of the test sees
    // that closing the windows ended it.
    QPointer<Roaster> roaster = roasting.first()->getMachine();

    QCOMPARE(roaster->databaseId(), 5);
    QCOMPARE(roaster->devices().size(), 2);
    // Start Batch, End Batch, then the button.
    QCOMPARE(roaster->controls()->size(), 3);
    // The widget is held by the test and not by a window, so it must be released by hand before
    // the roaster goes away.
    std::unique_ptr<QWidget> button(roaster->controls()->at(2)->newWidget());
    QCOMPARE(qobject_cast<QPushButton*>(button.get())->text(), QStringLiteral("First Crack"));

    auto* temperatureGraph = qobject_cast<GraphModel*>(roaster->graphs()->at(0));
    // The tab takes minutes and the model reports seconds: 15 becomes 900.
    QCOMPARE(temperatureGraph->duration(), 15 * 60);
    std::unique_ptr<GraphWidget> temperature(
        qobject_cast<GraphWidget*>(temperatureGraph->newWidget()));
    QCOMPARE(temperature->valueMax(), 480);
    std::unique_ptr<GraphWidget> unitless(
        qobject_cast<GraphWidget*>(roaster->graphs()->at(2)->newWidget()));
    QCOMPARE(unitless->valueMax(), 120);

    Batch* live = roaster->getLiveBatch();
    QCOMPARE(live->columnName(0), QStringLiteral("Bean"));
    QCOMPARE(live->color(0), QColor("#1f4fd1"));
    QCOMPARE(live->columnName(1), QStringLiteral("Bean Rate"));
    QCOMPARE(live->color(1), QColor("#2e9e3a"));
    QCOMPARE(live->columnName(2), QStringLiteral("Gas"));
    QCOMPARE(live->columnName(3), QStringLiteral("Probe"));
    // addPhidget22() sets no colour, so the probe shows the default red.
    QCOMPARE(live->color(3), QColor(Qt::red));

    BatchTranslator* translator = roaster->translator();
    QCOMPARE(translator->column(), QStringLiteral("Gas"));
    QCOMPARE(translator->threshold(), 45.0);
    // The 5 entered on the translation tab is multiplied by 1000 on the way here.
    QCOMPARE(translator->skip(), 5000);
    QVERIFY(translator->autoTranslation());

    QCOMPARE(roaster->ranges()->size(), 1);
    RangeTimer* development = roaster->ranges()->first();
    QVERIFY(development->text().startsWith(QStringLiteral("Development")));

    // Raw 50 is 122 after the gross calibration and 134.2 on the curve; the
    // gas input's 60 counts are 30 on its scale.
    auto* bean = qobject_cast<ValueIndicatorModel*>(roaster->indicators()->at(1));
    // Bean, Gas and Probe follow each other at indexes 1 to 3, so the rate of Bean has no entry
    // between them.
    auto* gas = qobject_cast<ValueIndicatorModel*>(roaster->indicators()->at(2));
    // The temperature is compared in Fahrenheit: 95 x 9 / 5 + 32 = 203.
    auto* probe = qobject_cast<TemperatureIndicatorModel*>(roaster->indicators()->at(3));
    // A cast gives null when the model at that index has another type, so a changed order stops
    // the test here and not at the first use.
    QVERIFY(bean && gas && probe);
    QCOMPARE(bean->title(), QStringLiteral("Bean"));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(bean->value() - 134.2) < 1e-6, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(gas->value() - 30) < 1e-6, 10000);
    // The sample thermocouple warms from 95 degrees Celsius.
    QTRY_VERIFY_WITH_TIMEOUT(probe->temperature() >= 203, 10000);
    // Checked first because constLast() must not be called on an empty list.
    QVERIFY(!simulation->callLog("PhidgetTemperatureSensor_setThermocoupleType").isEmpty());
    QVERIFY(simulation->callLog("PhidgetTemperatureSensor_setThermocoupleType")
                .constLast()
                .endsWith(" 2"));

    // The reference series takes its colour from the graphs tab.
    QByteArray profile = reference();
    // The buffer works on the byte array it is given without copying it, so the array has to stay
    // alive while the batch is loaded.
    QBuffer buffer(&profile);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    roaster->loadBatch(&buffer, QStringLiteral("Reference"));
    QCOMPARE(roaster->getReferenceBatch()->color(0), QColor(Qt::darkMagenta));

    // The button's note starts the range.
    roaster->startBatch();
    // Three measurement intervals of 100 ms, enough for readings to reach the batch before the
    // button and the end of the batch.
    QTest::qWait(300);
    // Makes a new button widget for the running batch; reset() stores it first and then deletes
    // the old one.
    button.reset(roaster->controls()->at(2)->newWidget());
    qobject_cast<QPushButton*>(button.get())->click();
    QTRY_VERIFY(development->active());
    roaster->endBatch();
    QVERIFY(live->untranslatedMaxTime() > 0);

    // Closing its windows ends the roaster, which stops the unit.
    const QString sensorCreated =
        simulation->callLog("PhidgetTemperatureSensor_create").constLast().section(' ', 1, 1);
    // The widgets made from the roaster's models are deleted before the roaster is allowed to go.
    button.reset();
    temperature.reset();
    unitless.reset();
    roasting.first()->close();
    launcher.reset();
    QTRY_VERIFY(!roaster);
    // The log comes from a separate process, so the stop command is polled for and not expected at
    // once.
    QTRY_VERIFY(unit.log().contains(QStringLiteral("command S0")));
    // The handle is the second word of the last create call, noted before the windows closed, so
    // this asks for the close of that very sensor channel.
    QVERIFY(simulation->callLog().contains("Phidget_close " + sensorCreated));
}

// Hands simulate over as the setup step, so that the simulated library is in place for the test.
MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(ConfigEndToEndTest, simulate)
#include "tst_configendtoend.moc"
