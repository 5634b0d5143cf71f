/*
 * Runs Phidget22 against a simulated library that plays a fixed script of attach and detach
 * events, and checks both the readings it emits and the library calls it makes. A test writes a
 * settings group of its own, builds a device on it, takes the newest sensor from the call log and
 * then spins the event loop until readings arrive. The simulation and its call log last for the
 * whole run, so checks pick out the lines of their own sensor.
 */
#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Phidget22.h"
#include "support/ApplicationTestMain.h"
#include "support/MessageCapture.h"
#include "support/Phidget22Simulation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {
// Set by simulate() and null until then. It points at a function-local static, so it stays valid
// after simulate() returns.
Phidget22Simulation* simulation = nullptr;

// Each line holds a time in milliseconds, an event and its key=value fields. Tests depend on these
// values: serial 200 is the one input on hub port 3, and its -40 degrees show that it was the one
// chosen.
QString scenario()
{
    QString text = QStringLiteral(
        "0 attach serial=100 hubPort=0 channel=0 subclass=33 celsius=100 minInterval=8\n"
        "0 attach serial=100 hubPort=0 channel=1 subclass=32 celsius=0 minInterval=8\n"
        "0 attach serial=200 hubPort=3 channel=0 subclass=33 celsius=-40 minInterval=8\n"
        "0 attach serial=300 hubPort=0 channel=0 subclass=33 celsius=50 minInterval=8\n");
    // Serial 300 is pulled out and plugged back in once a second.
    for (int second = 1; second < 120; ++second) {
        // For second = 1 this gives a detach at 1000 and an attach at 1100, so the input is away
        // for 100 ms of each second. The last pair is at 119000 and 119100, after which it stays
        // attached.
        text += QStringLiteral("%1 detach serial=300 hubPort=0 channel=0\n").arg(second * 1000);
        text +=
            QStringLiteral("%1 attach serial=300 hubPort=0 channel=0\n").arg(second * 1000 + 100);
    }
    return text;
}

// The library is loaded by the application object, so it is pointed at the
// simulation before that exists.
void simulate()
{
    static Phidget22Simulation instance(scenario());
    simulation = &instance;
}

// Kept as text so that a test can also store an empty or non-numeric selector, such as "" or "x".
// Tests fill it by position: serial number, hub port, channel.
struct Selectors
{
    QString serialNumber;
    QString hubPort;
    QString channelIndex;
};
}

class Phidget22Test : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void convertsToFahrenheit_data();
    void convertsToFahrenheit();
    void attachTimeSettings_data();
    void attachTimeSettings();
    void emptySelectorsAreLeftUnset();
    void reattachReadsTheSettingsAgain();
    void destructionClosesTheSensor();
    void listingTheFunctionsEnds();
    // Ends the application's event loop: keep it last.
    void quittingClosesTheSensor();

private:
    QString deviceGroup(const Selectors& selectors, const QVariantMap& sensorSettings = {});
    QString lastSensor() const;
    QStringList callsFor(const QString& sensor, const QString& function) const;

    // Declared before the clock, which holds a pointer to it, so that it is destroyed after the
    // clock.
    QElapsedTimer m_timer;
    std::unique_ptr<Clock> m_clock;
    // Counts up over all tests and is not reset in init(), so no two devices of a run share a
    // settings group.
    int m_serial = 0;
};

void Phidget22Test::init()
{
    // Restarted for each test and each data row. Devices keep to the clock made here, so they have
    // to be gone before the next init() replaces it; as locals of the test functions they are.
    m_timer.start();
    m_clock = std::make_unique<Clock>(&m_timer);
}

// Returns the full group path, the first being machines/roaster/devices/phidget1. The extra
// settings are written last, so one with the same key as a selector would replace it.
QString Phidget22Test::deviceGroup(const Selectors& selectors, const QVariantMap& sensorSettings)
{
    const QString group = QStringLiteral("machines/roaster/devices/phidget%1").arg(++m_serial);
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("driver"), QStringLiteral("Phidget22Temperature"));
    settings.setValue(QStringLiteral("serialNumber"), selectors.serialNumber);
    settings.setValue(QStringLiteral("hubPort"), selectors.hubPort);
    settings.setValue(QStringLiteral("channelIndex"), selectors.channelIndex);
    for (auto it = sensorSettings.cbegin(); it != sensorSettings.cend(); ++it) {
        settings.setValue(it.key(), it.value());
    }
    return group;
}

// The second word of a log line names the sensor. Call this right after building the device,
// before another one is created, since it takes the newest creation in the log; with none logged,
// constLast() has nothing to return.
QString Phidget22Test::lastSensor() const
{
    return simulation->callLog(QStringLiteral("PhidgetTemperatureSensor_create"))
        .constLast()
        .section(' ', 1, 1);
}

// Returns what follows the function and the sensor on each matching line, in log order: a line
// ending in "3" after those two words gives "3". An empty list means that the call was not made
// for this sensor.
QStringList Phidget22Test::callsFor(const QString& sensor, const QString& function) const
{
    QStringList calls;
    for (const QString& line : simulation->callLog(function)) {
        if (line.section(' ', 1, 1) == sensor) {
            calls.append(line.section(' ', 2));
        }
    }
    return calls;
}

void Phidget22Test::convertsToFahrenheit_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<double>("fahrenheit");
    QTest::newRow("100 C") << "100"
                           << "0" << 212.0;
    QTest::newRow("0 C") << "100"
                         << "1" << 32.0;
    // -40 is the same on both scales, so this row would pass without any conversion; the other two
    // rows prove the formula, as 100 * 9 / 5 + 32 = 212.
    QTest::newRow("-40 C") << "200"
                           << "0" << -40.0;
}

void Phidget22Test::convertsToFahrenheit()
{
    QFETCH(QString, serial);
    QFETCH(QString, channel);
    QFETCH(double, fahrenheit);
    const QString hubPort =
        serial == QLatin1String("200") ? QStringLiteral("3") : QStringLiteral("0");
    Phidget22 device(m_clock.get(), deviceGroup({serial, hubPort, channel}));
    QCOMPARE(device.channelCount(), 1);
    // An index beyond the single channel is expected to give that same channel.
    QCOMPARE(device.getChannel(7), device.getChannel(0));
    QSignalSpy readings(device.getChannel(0), &Channel::newData);
    QTRY_VERIFY(readings.size() >= 3);
    for (const QList<QVariant>& arguments : readings) {
        const Measurement reading = arguments.at(0).value<Measurement>();
        QCOMPARE(reading.value, fahrenheit);
        // The clock was restarted before the device was built, so a reading's time lies between
        // zero and now.
        QVERIFY(reading.time >= 0 && reading.time <= m_clock->elapsed());
    }
}

void Phidget22Test::attachTimeSettings_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QStringList>("thermocouple");
    QTest::addColumn<QStringList>("rtdType");
    QTest::addColumn<QStringList>("rtdWiring");
    const QStringList none;
    // This row and the next store the same three type settings, so only the subclass can decide
    // which calls are made.
    QTest::newRow("thermocouple") << QVariantMap{{"subclass", 33},
                                                 {"thermocoupleType", 2},
                                                 {"rtdType", 1},
                                                 {"rtdWiring", 3}}
                                  << QStringList{"2"} << none << none;
    QTest::newRow("rtd") << QVariantMap{{"subclass", 32},
                                        {"thermocoupleType", 2},
                                        {"rtdType", 1},
                                        {"rtdWiring", 3}}
                         << none << QStringList{"1"} << QStringList{"3"};
    QTest::newRow("rtd without wiring")
        << QVariantMap{{"subclass", 32}, {"rtdType", 4}} << none << QStringList{"4"} << none;
    QTest::newRow("no subclass") << QVariantMap{{"thermocoupleType", 2},
                                                {"rtdType", 1},
                                                {"rtdWiring", 3}}
                                 << none << none << none;
    QTest::newRow("type not a number")
        << QVariantMap{{"subclass", 33}, {"thermocoupleType", "K"}} << none << none << none;
    QTest::newRow("other subclass")
        << QVariantMap{{"subclass", 1}, {"thermocoupleType", 2}} << none << none << none;
}

void Phidget22Test::attachTimeSettings()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QStringList, thermocouple);
    QFETCH(QStringList, rtdType);
    QFETCH(QStringList, rtdWiring);
    // Every row uses the same input, which the script attaches with subclass 33. The rows with 32
    // thus show that the stored subclass counts, not the attached one.
    Phidget22 device(m_clock.get(), deviceGroup({"100", "0", "0"}, settings));
    const QString sensor = lastSensor();
    QSignalSpy readings(device.getChannel(0), &Channel::newData);
    // Data interval and handler are set whatever the subclass.
    QTRY_VERIFY(!readings.isEmpty());
    // The 8 is the minInterval the script gives this input.
    QCOMPARE(callsFor(sensor, "Phidget_setDataInterval"), QStringList{"8"});
    QCOMPARE(callsFor(sensor, "PhidgetTemperatureSensor_setThermocoupleType"), thermocouple);
    QCOMPARE(callsFor(sensor, "PhidgetTemperatureSensor_setRTDType"), rtdType);
    QCOMPARE(callsFor(sensor, "PhidgetTemperatureSensor_setRTDWireSetup"), rtdWiring);
}

void Phidget22Test::emptySelectorsAreLeftUnset()
{
    MessageCapture capture;
    auto device = std::make_unique<Phidget22>(m_clock.get(), deviceGroup({"", "3", "x"}));
    const QString sensor = lastSensor();
    QSignalSpy readings(device->getChannel(0), &Channel::newData);
    // Any serial number will do: the one with an input on hub port 3.
    QTRY_VERIFY(!readings.isEmpty());
    QCOMPARE(readings.constFirst().at(0).value<Measurement>().value, -40.0);
    device.reset();
    QVERIFY(callsFor(sensor, "Phidget_setDeviceSerialNumber").isEmpty());
    QVERIFY(callsFor(sensor, "Phidget_setChannel").isEmpty());
    QCOMPARE(callsFor(sensor, "Phidget_setHubPort"), QStringList{"3"});
    // Only the first five messages have a fixed order here; the completion message is looked for
    // anywhere.
    const QStringList construction = capture.messages().mid(0, 5);
    QCOMPARE(construction,
             (QStringList{"Initializing channel", "In createTemperatureSensor", "Hub Port: 3",
                          "setOnAttachHandler returned: 0", "open returned: 0"}));
    QVERIFY(capture.messages().contains("Channel initiailization complete"));
}

void Phidget22Test::reattachReadsTheSettingsAgain()
{
    const QString group =
        deviceGroup({"300", "0", "0"}, {{"subclass", 33}, {"thermocoupleType", 1}});
    Phidget22 device(m_clock.get(), group);
    const QString sensor = lastSensor();
    QSignalSpy readings(device.getChannel(0), &Channel::newData);
    QTRY_COMPARE(callsFor(sensor, "PhidgetTemperatureSensor_setThermocoupleType"),
                 QStringList{"1"});
    QSettings().setValue(group + QStringLiteral("/thermocoupleType"), 4);
    // Polls for "4" anywhere in the list, because reattaches before the change may have added
    // further "1" entries. With one reattach a second, 3000 ms leaves room for more than one.
    QTRY_VERIFY_WITH_TIMEOUT(
        callsFor(sensor, "PhidgetTemperatureSensor_setThermocoupleType").contains("4"), 3000);
    // Drops the readings from before the new type was set. The next ones must still show 50
    // degrees Celsius, which is 122 Fahrenheit.
    readings.clear();
    QTRY_VERIFY(!readings.isEmpty());
    QCOMPARE(readings.constLast().at(0).value<Measurement>().value, 122.0);
}

void Phidget22Test::destructionClosesTheSensor()
{
    auto device = std::make_unique<Phidget22>(m_clock.get(), deviceGroup({"100", "0", "1"}));
    const QString sensor = lastSensor();
    QSignalSpy readings(device->getChannel(0), &Channel::newData);
    QTRY_VERIFY(!readings.isEmpty());
    device.reset();
    const QStringList calls = simulation->callLog();
    const qsizetype closed = calls.indexOf("Phidget_close " + sensor);
    QVERIFY(closed >= 0);
    // Positions are taken in the whole log, so the delete must come directly after the close with
    // no other call between.
    QCOMPARE(calls.indexOf("PhidgetTemperatureSensor_delete " + sensor), closed + 1);
}

void Phidget22Test::listingTheFunctionsEnds()
{
    // Listing ends in exit() with the application's device manager still
    // open in the library, as IDEs and order checks run every program.
    QProcess listing;
    // Starts this same executable; with -functions Qt Test prints the test names and runs none, so
    // the child does not start a child of its own.
    listing.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    QVERIFY(listing.waitForStarted());
    // Only a guard against a hang: listing takes a moment.
    const bool ended = listing.waitForFinished(60000);
    // The child is ended before the check below, which returns from the function on failure.
    if (!ended) {
        listing.kill();
        listing.waitForFinished();
    }
    QVERIFY2(ended, "listing the functions did not end");
    QCOMPARE(listing.exitStatus(), QProcess::NormalExit);
    QCOMPARE(listing.exitCode(), 0);
    QVERIFY(listing.readAllStandardOutput().contains("listingTheFunctionsEnds()"));
}

void Phidget22Test::quittingClosesTheSensor()
{
    // Like a roaster that is still alive when the event loop ends.
    auto device = std::make_unique<Phidget22>(m_clock.get(), deviceGroup({"100", "0", "0"}));
    const QString sensor = lastSensor();
    QSignalSpy readings(device->getChannel(0), &Channel::newData);
    QTRY_VERIFY(!readings.isEmpty());

    // Queued, since quit() has no effect before exec() has started the loop.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // The pattern is anchored at both ends so that a sensor whose name merely begins the same is
    // not counted.
    QCOMPARE(
        simulation->callLog().filter(QRegularExpression("^Phidget_close " + sensor + "$")).size(),
        1);
    // Readings taken before the close may still wait in the queue.
    QCoreApplication::sendPostedEvents();
    readings.clear();
    // At the 8 ms interval an open sensor would deliver dozens of readings in this time.
    QTest::qWait(300);
    QVERIFY(readings.isEmpty());
    device.reset();
    // Still one: the destructor must not close again what quitting has already closed, yet the
    // sensor has to be deleted exactly once.
    QCOMPARE(
        simulation->callLog().filter(QRegularExpression("^Phidget_close " + sensor + "$")).size(),
        1);
    QCOMPARE(simulation->callLog()
                 .filter(QRegularExpression("^PhidgetTemperatureSensor_delete " + sensor + "$"))
                 .size(),
             1);
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(Phidget22Test, simulate)
#include "tst_phidget22.moc"
