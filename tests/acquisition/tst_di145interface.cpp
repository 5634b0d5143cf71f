/*
 * Tests the serial device from its settings to the readings on its channels. The parsing tests
 * give it no port and hand it scan lines directly, while the others run a simulator process behind
 * a link in a temporary directory and let the device open that link. What the device sent is
 * judged by the command lines in the simulator's log, and what it received by spies on its
 * channels. The device takes its inputs and port from a settings group, so the group is written
 * before the device is constructed. Links and groups get fresh names, which keeps one test's
 * leftovers out of the next.
 */
#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/DI145Interface.h"
#include "support/Di145SimulatorProcess.h"
#include "support/MessageCapture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using Values = QList<double>;

class DI145InterfaceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startCommand_data();
    void startCommand();
    void parsesScanLines_data();
    void parsesScanLines();
    void badFieldIsLoggedOthersDelivered();
    void readsFromTheUnitAndStopsIt();
    void destroyedAtOnceStillStopsTheUnit();
    void replugResumesWhileOtherDevicesGoOn();
    void newUnitOnThePathOutlivesTheOld();
    void garbageOnTheLine();
    void playsTheSampleRoast();
    // Ends the application's event loop: keep it last.
    void quittingStopsTheUnit();

private:
    QString deviceGroup(int mask, const QString& port);
    QString newLink();
    // QSignalSpy cannot be copied, so the list holds shared pointers to the spies.
    static QList<Values> collect(DI145Interface& device, QList<std::shared_ptr<QSignalSpy>>& spies);
    static Values values(const QSignalSpy& spy);

    QTemporaryDir m_directory;
    QElapsedTimer m_timer;
    // Declared after m_timer, which it points to, so it is destroyed first.
    std::unique_ptr<Clock> m_clock;
    // Counts on through the whole run and is shared by groups and links, so init() must not set it
    // back: a repeated number would bring back an old name.
    int m_serial = 0;
};

// Qt Test runs this before each test function and again for each data row, so a test's times count
// from its own beginning.
void DI145InterfaceTest::init()
{
    m_timer.start();
    m_clock = std::make_unique<Clock>(&m_timer);
}

// Bit 0 of the mask stands for input 1 and bit 3 for input 4. So 0xA, binary 1010, enables inputs
// 2 and 4 and stores false for 1 and 3. An empty port leaves the device without a unit to talk to.
QString DI145InterfaceTest::deviceGroup(int mask, const QString& port)
{
    const QString group = QStringLiteral("machines/roaster/devices/device%1").arg(++m_serial);
    QSettings settings;
    settings.beginGroup(group);
    for (int input = 1; input <= 4; ++input) {
        settings.setValue(QStringLiteral("channel%1/enabled").arg(input),
                          bool(mask & (1 << (input - 1))));
    }
    settings.setValue(QStringLiteral("port"), port);
    return group;
}

// The process id keeps the names of two test runs on one machine apart, and the serial number
// those within a run.
QString DI145InterfaceTest::newLink()
{
    // Serial-port lock files are named after the link's file name.
    return m_directory.filePath(
        QStringLiteral("di145-if-%1-%2").arg(QCoreApplication::applicationPid()).arg(++m_serial));
}

Values DI145InterfaceTest::values(const QSignalSpy& spy)
{
    Values result;
    for (const QList<QVariant>& arguments : spy) {
        result.append(arguments.at(0).value<Measurement>().value);
    }
    return result;
}

// The character after C is the mask added to '0'. Up to 9 that is a digit; 0xA gives ':' and 0xF
// gives '?', the characters that follow '9' in ASCII.
void DI145InterfaceTest::startCommand_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("none") << 0 << QByteArray("H0C0S1");
    QTest::newRow("input 1") << 1 << QByteArray("H0C1S1");
    QTest::newRow("inputs 1 and 2") << 3 << QByteArray("H0C3S1");
    QTest::newRow("inputs 2 and 4") << 0xA << QByteArray("H0C:S1");
    QTest::newRow("all four") << 0xF << QByteArray("H0C?S1");
}

void DI145InterfaceTest::startCommand()
{
    QFETCH(int, mask);
    QFETCH(QByteArray, command);
    QCOMPARE(DI145Interface::startCommand(mask), command);
}

// The outer list has one entry per enabled input and the inner list the values its channel
// emitted, so {{}} means one channel that stayed silent, whereas {} means no channels.
void DI145InterfaceTest::parsesScanLines_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<Values>>("expected");

    // Fields go to the enabled inputs in order, not by input number: 123 reaches channel 0, which
    // is input 2, and 456 reaches channel 1, which is input 4.
    QTest::newRow("inputs 2 and 4")
        << 0xA << QByteArray("s 123 456 x") << QList<Values>{{123}, {456}};
    QTest::newRow("runs of blanks")
        << 0x3 << QByteArray("s  1.5   -2  x ") << QList<Values>{{1.5}, {-2}};
    QTest::newRow("no input enabled") << 0 << QByteArray("s 1 2 x") << QList<Values>{};
    QTest::newRow("blanks only") << 0x1 << QByteArray("    ") << QList<Values>{{}};
    // The last field closes the line and is not taken as a reading, so the 5 here is not
    // delivered, while the 7 in "s 7 x" is.
    QTest::newRow("s and one number") << 0x1 << QByteArray("s 5") << QList<Values>{{}};
    QTest::newRow("fewer fields than inputs")
        << 0x7 << QByteArray("s 7 x") << QList<Values>{{7}, {}, {}};
    QTest::newRow("more fields than inputs")
        << 0x1 << QByteArray("s 7 8 9 x") << QList<Values>{{7}};
}

QList<Values> DI145InterfaceTest::collect(DI145Interface& device,
                                          QList<std::shared_ptr<QSignalSpy>>& spies)
{
    QList<Values> result;
    for (const auto& spy : spies) {
        result.append(values(*spy));
    }
    Q_UNUSED(device);
    return result;
}

void DI145InterfaceTest::parsesScanLines()
{
    QFETCH(int, mask);
    QFETCH(QByteArray, line);
    QFETCH(QList<Values>, expected);

    // No port: the lines are handed in as the worker would hand them over.
    DI145Interface device(m_clock.get(), deviceGroup(mask, QString()));
    // Channels are numbered without gaps over the enabled inputs, so mask 0xA gives two channels,
    // 0 and 1, and both -1 and 2 lie outside.
    QCOMPARE(device.channelCount(), int(expected.size()));
    QCOMPARE(device.getChannel(-1), nullptr);
    QCOMPARE(device.getChannel(device.channelCount()), nullptr);
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (int i = 0; i < device.channelCount(); ++i) {
        spies.append(std::make_shared<QSignalSpy>(device.getChannel(i), &Channel::newData));
    }
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Bad scanline")));
    device.receiveScanline(4711, line);
    QCOMPARE(collect(device, spies), expected);
    for (const auto& spy : spies) {
        for (const QList<QVariant>& arguments : *spy) {
            // The time handed in with the line must come out unchanged, whichever channel the
            // value went to.
            QCOMPARE(arguments.at(0).value<Measurement>().time, 4711);
        }
    }
}

void DI145InterfaceTest::badFieldIsLoggedOthersDelivered()
{
    DI145Interface device(m_clock.get(), deviceGroup(0x7, QString()));
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (int i = 0; i < device.channelCount(); ++i) {
        spies.append(std::make_shared<QSignalSpy>(device.getChannel(i), &Channel::newData));
    }
    // ignoreMessage does more than silence the log: the test fails if the message does not come.
    QTest::ignoreMessage(QtDebugMsg, "Bad scanline at: 99 s 12 abc 34 x");
    device.receiveScanline(99, "s 12 abc 34 x");
    // The bad field keeps its place: 34 is the third field and goes to the third channel, not to
    // the second in place of "abc".
    QCOMPARE(collect(device, spies), (QList<Values>{{12}, {}, {34}}));
    // Numbers no input produces would poison every smoothed value after them.
    QTest::ignoreMessage(QtDebugMsg, "Bad scanline at: 100 s nan 1 inf x");
    // Expected twice because the line has two refused fields, nan and inf, and each is logged with
    // the whole line.
    QTest::ignoreMessage(QtDebugMsg, "Bad scanline at: 100 s nan 1 inf x");
    device.receiveScanline(100, "s nan 1 inf x");
    // The spies are not cleared between lines, so the lists grow. This line added only the 1 in
    // the middle.
    QCOMPARE(collect(device, spies), (QList<Values>{{12}, {1}, {34}}));
    // Control bytes from the line do not reach the log as they are.
    QTest::ignoreMessage(QtDebugMsg, "Bad scanline at: 101 s 5 \\x1b[2J\\xff 6 x");
    device.receiveScanline(101, "s 5 \x1b[2J\xff 6 x");
    // The outer channels gain 5 and 6, while the field of control bytes between them delivers
    // nothing.
    QCOMPARE(collect(device, spies), (QList<Values>{{12, 5}, {1}, {34, 6}}));
}

void DI145InterfaceTest::readsFromTheUnitAndStopsIt()
{
    Di145SimulatorProcess unit(
        newLink(), {"--rate", "200", "--wave", "constant:123", "--wave", "constant:456"});
    QVERIFY(unit.start());
    // Held by pointer so that the test can destroy the device in the middle and look at the unit's
    // log afterwards.
    auto device =
        std::make_unique<DI145Interface>(m_clock.get(), deviceGroup(0xA, unit.linkPath()));
    QSignalSpy first(device->getChannel(0), &Channel::newData);
    QSignalSpy second(device->getChannel(1), &Channel::newData);
    QTRY_VERIFY(first.size() >= 5 && second.size() >= 5);
    // The two constants differ, so swapped channels would show here.
    QCOMPARE(values(first).constFirst(), 123.0);
    QCOMPARE(values(second).constFirst(), 456.0);
    const qint64 stamp = first.constLast().at(0).value<Measurement>().time;
    // Stamps come from the same clock, so a reading already received cannot be later than the
    // clock is now.
    QVERIFY(stamp > 0 && stamp <= m_clock->current());

    device.reset();
    // The stop is written before the device is gone, not some time later.
    QTRY_COMPARE_WITH_TIMEOUT(unit.log().filter(QStringLiteral("command")),
                              (QStringList{"command H0C:S1", "command S0"}), 2000);
}

void DI145InterfaceTest::destroyedAtOnceStillStopsTheUnit()
{
    Di145SimulatorProcess unit(newLink(), {"--rate", "200"});
    QVERIFY(unit.start());
    // The device is destroyed at the end of the loop body, with no wait after its construction.
    // The next round opens the same link at once, so the port has to be free again by then.
    for (int round = 0; round < 5; ++round) {
        DI145Interface device(m_clock.get(), deviceGroup(0x1, unit.linkPath()));
    }
    QStringList expected;
    for (int round = 0; round < 5; ++round) {
        expected << QStringLiteral("command H0C1S1") << QStringLiteral("command S0");
    }
    // The full sequence is compared, so a lost stop, or a start that overtakes the stop before it,
    // fails the test.
    QTRY_COMPARE_WITH_TIMEOUT(unit.log().filter(QStringLiteral("command")), expected, 2000);
}

void DI145InterfaceTest::replugResumesWhileOtherDevicesGoOn()
{
    const QString link = newLink();
    // Held by pointer because a second unit takes its place on the same link further down.
    auto unit = std::make_unique<Di145SimulatorProcess>(
        link, QStringList{"--rate", "200", "--wave", "constant:10"});
    Di145SimulatorProcess other(newLink(), {"--rate", "200", "--wave", "constant:20"});
    QVERIFY(unit->start());
    QVERIFY(other.start());
    DI145Interface device(m_clock.get(), deviceGroup(0x1, link));
    DI145Interface otherDevice(m_clock.get(), deviceGroup(0x1, other.linkPath()));
    QSignalSpy readings(device.getChannel(0), &Channel::newData);
    QSignalSpy otherReadings(otherDevice.getChannel(0), &Channel::newData);
    // Both devices must be reading before the unplugging, or the silence checked later would prove
    // nothing.
    QTRY_VERIFY(!readings.isEmpty() && !otherReadings.isEmpty());

    // Unplugged until it is plugged back in: the device says so, and gets
    // nothing meanwhile while the other one goes on.
    QSignalSpy answering(&device, &Device::answeringChanged);
    unit->command(QStringLiteral("unplug"));
    QVERIFY(answering.wait(5000));
    QCOMPARE(answering.constLast().at(0).toBool(), false);
    QVERIFY(!device.isAnswering());
    QVERIFY(otherDevice.isAnswering());
    // Cleared only once the device has reported the loss, so what arrived before that does not
    // count against it.
    readings.clear();
    otherReadings.clear();
    // Ten readings from the other device stand in for a fixed wait: they show that time has passed
    // and that its port still works while the first one is silent.
    QTRY_VERIFY(otherReadings.size() >= 10);
    QVERIFY(readings.isEmpty());
    unit->command(QStringLiteral("plug"));
    QTRY_VERIFY_WITH_TIMEOUT(!readings.isEmpty(), 10000);
    QCOMPARE(answering.constLast().at(0).toBool(), true);
    // The unit is told to start once at first and once more after the replug; without the second
    // command it would not be scanning for this device.
    QCOMPARE(unit->log().filter(QStringLiteral("command H0C1S1")).size(), 2);

    // A new unit on the same path, reading something else.
    unit.reset();
    unit = std::make_unique<Di145SimulatorProcess>(
        link, QStringList{"--rate", "200", "--wave", "constant:30"});
    QVERIFY(unit->start());
    // Readings of 10 from the first unit are still in the spy, so the test waits for the newest
    // value to become 30. The check for an empty list comes first because constLast() needs an
    // element.
    QTRY_VERIFY_WITH_TIMEOUT(!readings.isEmpty() && values(readings).constLast() == 30.0, 5000);
    QVERIFY(values(otherReadings).contains(20.0));
    // A 30 here would mean that readings of the replaced unit had reached the wrong device.
    QVERIFY(!values(otherReadings).contains(30.0));
}

void DI145InterfaceTest::newUnitOnThePathOutlivesTheOld()
{
    // Both units get this one link. Their constants, 1 and 2, tell which of them a reading came
    // from.
    const QString link = newLink();
    Di145SimulatorProcess old(link, {"--rate", "200", "--wave", "constant:1"});
    QVERIFY(old.start());
    DI145Interface device(m_clock.get(), deviceGroup(0x1, link));
    QSignalSpy readings(device.getChannel(0), &Channel::newData);
    QTRY_VERIFY(!readings.isEmpty());

    // Started again before the old one has gone: the old one, ending,
    // leaves the new one's link in place.
    Di145SimulatorProcess replacement(link, {"--rate", "200", "--wave", "constant:2"});
    QVERIFY(replacement.start());
    old.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!readings.isEmpty() && values(readings).constLast() == 2.0, 5000);
}

void DI145InterfaceTest::garbageOnTheLine()
{
    Di145SimulatorProcess unit(
        newLink(), {"--rate", "200", "--wave", "constant:111", "--wave", "constant:222"});
    QVERIFY(unit.start());
    DI145Interface device(m_clock.get(), deviceGroup(0x3, unit.linkPath()));
    QSignalSpy first(device.getChannel(0), &Channel::newData);
    QSignalSpy second(device.getChannel(1), &Channel::newData);
    QTRY_VERIFY(!first.isEmpty());

    // Created after the first reading, so it catches what is logged while the noise is sent.
    MessageCapture capture;
    const QRegularExpression badLine(QStringLiteral("^Bad scanline at: \\d+ s bad"));
    // Looks through the captured messages anew on each call, so it can serve as the condition of a
    // wait.
    const auto badLineLogged = [&] { return !capture.messages().filter(badLine).isEmpty(); };
    for (const char* noise :
         {"garbage 20000", "overlong 100000", "nocr", "bad", "garbage 3000", "nocr"}) {
        unit.command(QString::fromLatin1(noise));
        // The wait runs the event loop, so readings and log messages are handled between one kind
        // of noise and the next.
        QTest::qWait(20);
        if (qstrcmp(noise, "bad") == 0) {
            // Only the newest line of a read is forwarded: a worker that
            // falls behind reads the bad line together with the next one and
            // rightly drops it, and a port still full of noise may lose it.
            // So the unit is asked again until a bad line comes through.
            for (int retry = 0; retry < 20 && !QTest::qWaitFor(badLineLogged, 500); ++retry) {
                unit.command(QStringLiteral("bad"));
            }
            QVERIFY2(badLineLogged(), "no bad line was logged");
        }
    }
    // The first "nocr" was logged long ago; the noise is only all sent once
    // the second one is.
    QTRY_COMPARE_WITH_TIMEOUT(unit.log().count(QStringLiteral("event nocr")), 2, 10000);
    // Gives lines spoiled by the last noise time to arrive, so that clearing the spies drops them
    // as well.
    QTest::qWait(100);
    first.clear();
    second.clear();
    QTRY_VERIFY(first.size() >= 10 && second.size() >= 10);
    // One damaged number among the new readings would make the count smaller than the size, so
    // this shows that the device has found the line starts again.
    QVERIFY(values(first).count(111.0) == first.size());
    QVERIFY(values(second).count(222.0) == second.size());
}

void DI145InterfaceTest::playsTheSampleRoast()
{
    // As a roaster set up for trying the program out runs the simulator.
    const QString curve = QDir(qEnvironmentVariable("MARVOK_SOURCE_DIR"))
                              .filePath(QStringLiteral("tools/di145sim/sample-roast.csv"));
    Di145SimulatorProcess unit(newLink(),
                               {"--rate", "50", "--decimals", "1", "--loop", "--wave",
                                "curve:" + curve + ":1", "--wave", "curve:" + curve + ":2"});
    QVERIFY(unit.start());
    DI145Interface device(m_clock.get(), deviceGroup(0x3, unit.linkPath()));
    QSignalSpy bean(device.getChannel(0), &Channel::newData);
    QSignalSpy air(device.getChannel(1), &Channel::newData);
    QTRY_VERIFY(bean.size() >= 20 && air.size() >= 20);
    // The first seconds after charging: the bean probe falls from 400 F,
    // the air probe from 450 F.
    for (double value : values(bean)) {
        QVERIFY2(value > 300 && value <= 400, qPrintable(QString::number(value)));
    }
    for (double value : values(air)) {
        QVERIFY2(value > 420 && value <= 450, qPrintable(QString::number(value)));
    }
    // The range alone would also accept a constant value; this shows that the curve is moving, and
    // downwards.
    QVERIFY(values(bean).constLast() < values(bean).constFirst());
}

void DI145InterfaceTest::quittingStopsTheUnit()
{
    Di145SimulatorProcess unit(newLink(), {"--rate", "200"});
    QVERIFY(unit.start());
    // Like a roaster that is only destroyed after the event loop has ended.
    auto device =
        std::make_unique<DI145Interface>(m_clock.get(), deviceGroup(0x1, unit.linkPath()));
    QSignalSpy readings(device->getChannel(0), &Channel::newData);
    // A reading proves that the unit has been started, so the stop expected later has something to
    // end.
    QTRY_VERIFY(!readings.isEmpty());

    // The timer fires only once exec() runs. A direct call to quit() before the loop has started
    // would have no effect, and exec() would not return.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // Stopped while the loop ended: the unit has been told and nothing
    // arrives any more, although the device still exists.
    QTRY_COMPARE_WITH_TIMEOUT(unit.log().filter(QStringLiteral("command")),
                              (QStringList{"command H0C1S1", "command S0"}), 2000);
    // Lines handed over before the stop may still wait in the queue.
    QCoreApplication::sendPostedEvents();
    // Those last lines were sent before the stop and are allowed, so they are dropped before the
    // silence is measured.
    readings.clear();
    QTest::qWait(300);
    QVERIFY(readings.isEmpty());
    device.reset();
    // Destroying the device after the quit has already stopped it must not send a second stop: the
    // log still holds one start and one S0.
    QCOMPARE(unit.log().filter(QStringLiteral("command")).size(), 2);
}

MARVOK_TEST_MAIN(DI145InterfaceTest)
#include "tst_di145interface.moc"
