/*
 * Runs Phidget22Wrapper against a simulated Phidget22 library whose behaviour is set by a small
 * text scenario: channels attach and detach, queries or calls fail, and gates hold events back.
 * Each test builds the Phidget22Simulation before the wrapper, because the wrapper loads the
 * library and opens its manager while it is constructed. Results are read from three sides: the
 * wrapper's channel list and its channelListChanged signal, the log messages caught by
 * MessageCapture, and the simulation's log of library calls. Attach and detach events arrive on
 * the library's thread, so tests that need to see each change hold them behind a gate, connect
 * first and then release it. The lists the wrapper returns are copies that the caller must delete.
 */
#include "acquisition/Phidget22Wrapper.h"
#include "support/MessageCapture.h"
#include "support/Phidget22Simulation.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
// Attached once the manager opens.
QString twoThermocouplesAndAVoltage()
{
    // The two thermocouple lines give no class, and the tests read those channels back as class
    // 28. The voltage input states class 4, so a filter on 28 has something to leave out. Both
    // thermocouples share serial 5001 and differ only in channel and name.
    return QStringLiteral(
        "0 attach serial=5001 hubPort=0 channel=0 subclass=33 name=Thermocouple Input 0\n"
        "0 attach serial=5001 hubPort=0 channel=1 subclass=33 name=Thermocouple Input 1\n"
        "0 attach serial=7000 hubPort=2 channel=0 class=4 subclass=1 name=Voltage Input\n");
}

// Holds the hardware until the test releases the gate: a spy can only be
// made once the wrapper, and so the manager, exists.
QString awaiting(const QString& gate, const QString& events)
{
    // Only the await line goes through arg(); the events are appended afterwards, so a percent
    // sign in them would not be taken for a placeholder. Calls can be joined with +, which puts
    // several gates in one scenario, to be released one after the other.
    return QStringLiteral("0 await %1\n").arg(gate) + events;
}

// The serial numbers on the list at each change, taken as the change is
// told, on the library's thread: a change that should not have come shows
// as an entry of its own, whatever came after it.
class ListHistory
{
public:
    // The connected function holds a pointer to this object, so it must not be callable once the
    // object is gone. If the wrapper was destroyed first the connection no longer exists, and
    // disconnecting it again does nothing.
    ~ListHistory() { QObject::disconnect(m_connection); }

    // Call this before the scenario's gate is released, or the first changes go unrecorded. One
    // history follows one wrapper: only the latest connection is kept for the destructor to cut.
    void watch(Phidget22Wrapper& wrapper)
    {
        m_connection = QObject::connect(
            &wrapper, &Phidget22Wrapper::channelListChanged, &wrapper,
            [this, &wrapper] {
                // The list is read back from inside the signal, so each entry is the state at that
                // very change. With a queued connection several changes could pass before the list
                // was read, and the entries would then repeat the final state.
                QList<int> serials;
                for (PhidgetChannelProperties* properties : wrapper.getChannelList(-1)) {
                    serials.append(properties->serialNumber);
                    // The wrapper hands out copies, so each one is freed once its serial number
                    // has been noted.
                    delete properties;
                }
                // Taken only around the append, after the wrapper has been asked for its list, so
                // this mutex is not held during a call into the wrapper.
                QMutexLocker lock(&m_mutex);
                m_lists.append(serials);
            },
            Qt::DirectConnection);
    }

    QList<QList<int>> lists() const
    {
        // Returns a copy made under the lock; the library's thread may append again as soon as the
        // lock is released.
        QMutexLocker lock(&m_mutex);
        return m_lists;
    }

    // Polled by QTRY_VERIFY to wait for the last event of a scenario. It works on one snapshot, so
    // the emptiness test and the look at the last entry cannot see two different states.
    bool lastHolds(int serial) const
    {
        const QList<QList<int>> all = lists();
        return !all.isEmpty() && all.constLast().contains(serial);
    }

private:
    QMetaObject::Connection m_connection;
    mutable QMutex m_mutex;
    QList<QList<int>> m_lists;
};

// What makes a channel the same channel: everything the wrapper reports except its name. The tests
// fill it by position, so {28, 33, 5001, 0, 1} reads as class, subclass, serial, hub port,
// channel, and reordering the fields would change the meaning of every expected value.
struct Identity
{
    int channelClass;
    int subclass;
    int serial;
    int hubPort;
    int channel;
    // QCOMPARE on a QList<Identity> compares the elements with this operator, so the order of the
    // list counts too.
    bool operator==(const Identity& other) const
    {
        return channelClass == other.channelClass && subclass == other.subclass
            && serial == other.serial && hubPort == other.hubPort && channel == other.channel;
    }
};

// Takes ownership of the copies the wrapper hands out.
QList<Identity> identities(const QList<PhidgetChannelProperties*>& copies)
{
    QList<Identity> result;
    for (PhidgetChannelProperties* properties : copies) {
        result.append({properties->channelClass, properties->channelSubclass,
                       properties->serialNumber, properties->hubPort, properties->channel});
    }
    // Freed only after all the values have been read. The caller's pointers are dangling from here
    // on, which is why the tests pass the result of getChannelList straight in.
    qDeleteAll(copies);
    return result;
}
}

Q_DECLARE_METATYPE(Identity)

class Phidget22WrapperTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutLibrary();
    void foundByTheVendorLibraryName();
    // Qt Test runs a test slot once for each row that the slot of the same name ending in _data
    // has added.
    void missingEntryPoint_data();
    void missingEntryPoint();
    void managerReportsAttachAndDetach();
    void channelWhosePropertiesFailIsLeftOut();
    void copiesKeepTheirNameOnceTheChannelIsGone();
    void removeMatchesAllButTheName();
    void managerFailures_data();
    void managerFailures();
    void minimumDataInterval_data();
    void minimumDataInterval();
    void sampleScenario();
};

void Phidget22WrapperTest::withoutLibrary()
{
    // Has to come before the wrapper, whose constructor looks for the library. The capture is set
    // up before it as well, because the expected message is logged during construction.
    Phidget22Simulation::pointAtNoLibrary();
    MessageCapture capture;
    Phidget22Wrapper wrapper;
    QCOMPARE(capture.messages(), QStringList{"Phidget22 not installed"});
    QVERIFY(!wrapper.available());
    QVERIFY(wrapper.getChannelList(-1).isEmpty());
}

// The test runs in two roles. The parent prepares a directory, starts this same executable for
// this one test and judges its output; the child, recognised by an environment variable, only
// builds a wrapper and checks that it found the library.
void Phidget22WrapperTest::foundByTheVendorLibraryName()
{
    // The dynamic loader reads its search path once, at process start, so
    // the search by name is tried in a child run of this same test.
    const char* const childVariable = "MARVOK_PHIDGET22_LOAD_BY_NAME";
    // Without this early return the child would start a child of its own, and so on.
    if (qEnvironmentVariableIsSet(childVariable)) {
        Phidget22Wrapper wrapper;
        QVERIFY(wrapper.available());
        return;
    }
    Phidget22Simulation simulation(twoThermocouplesAndAVoltage());
    QTemporaryDir libraries;
    // The link gives the simulated library the file name that the search by name has to find. The
    // temporary directory must live until the child has finished, since its destructor removes the
    // link.
    QVERIFY(QFile::link(Phidget22Simulation::libraryPath(),
                        libraries.filePath(QStringLiteral("libphidget22.so"))));
    // Copied after the simulation is built, so anything that has put into this process's
    // environment reaches the child as well.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable gone, the child is left with the search by name, which LD_LIBRARY_PATH
    // directs to the directory holding the link.
    environment.remove(QStringLiteral("MARVOK_PHIDGET22_LIBRARY"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries.path());
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // Puts the child's error output into the same stream as its results, so a failure below prints
    // everything the child said.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("foundByTheVendorLibraryName")});
    // False both when the child could not be started and when it has not ended after 30 seconds.
    QVERIFY(child.waitForFinished(30000));
    const QByteArray output = child.readAll();
    // The exit code means something only after a normal exit, so a crash is tested for first.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    // An exit code of 0 only says that nothing failed; a skipped test gives it too. The PASS line
    // shows that the child really ran this test.
    QVERIFY2(output.contains("PASS   : Phidget22WrapperTest::foundByTheVendorLibraryName()"),
             output.constData());
    // The parent builds no wrapper, so the one logged call was made by the child, and it went to
    // the simulated library rather than to one installed on the machine.
    QCOMPARE(simulation.callLog("PhidgetManager_open").size(), 1);
}

void Phidget22WrapperTest::missingEntryPoint_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("messages");
    // No complaint about Phidget_getMinDataInterval is expected here, unlike in the next row, so
    // that function has been resolved although a later name was not found.
    QTest::newRow("Phidget_setDataInterval")
        << "nosetdatainterval" << QStringList{"Symbol resolve error"};
    // Resolving stops at the first missing name, so the later ones stay unset.
    QTest::newRow("Phidget_getChannel")
        << "nogetchannel"
        << QStringList{"Symbol resolve error", "Phidget_getMinDataInterval unresolved"};
}

// A library that lacks a needed function has to count as unavailable: it is loaded, yet nothing in
// it is called.
void Phidget22WrapperTest::missingEntryPoint()
{
    QFETCH(QString, variant);
    QFETCH(QStringList, messages);
    Phidget22Simulation simulation(twoThermocouplesAndAVoltage(), variant);
    MessageCapture capture;
    {
        Phidget22Wrapper wrapper;
        QSignalSpy changes(&wrapper, &Phidget22Wrapper::channelListChanged);
        QVERIFY(!wrapper.available());
        QVERIFY(wrapper.getChannelList(-1).isEmpty());
        QVERIFY(changes.isEmpty());
    }
    // Compared after the block has closed, so the wrapper's destructor is covered too: it logs
    // nothing more and calls nothing, not even to delete a manager.
    QCOMPARE(capture.messages(), messages);
    // Not a call, so no manager that could ever report a channel.
    QCOMPARE(simulation.callLog(), QStringList());
}

// Two gates split the run. After the first, the list is checked for content, filtering and
// ownership; after the second, the history shows one entry for each real change and none for the
// unknown serial 4242.
void Phidget22WrapperTest::managerReportsAttachAndDetach()
{
    // A channel that was never on the list goes without a change; the last
    // one attaches after it, so its change shows that one did not come.
    Phidget22Simulation simulation(
        awaiting(QStringLiteral("attach"), twoThermocouplesAndAVoltage())
        + awaiting(QStringLiteral("detach"),
                   QStringLiteral("0 detach serial=5001 hubPort=0 channel=0\n"
                                  "0 detach serial=4242 hubPort=0 channel=0\n"
                                  "0 attach serial=9 hubPort=0 channel=0\n")));
    // Declared before the wrapper and so destroyed after it, even when a failed check leaves the
    // test early.
    ListHistory history;
    auto wrapper = std::make_unique<Phidget22Wrapper>();
    history.watch(*wrapper);
    QSignalSpy changes(wrapper.get(), &Phidget22Wrapper::channelListChanged);
    QVERIFY(wrapper->available());
    simulation.release(QStringLiteral("attach"));
    // Three channels attach, each with a change of its own. QTRY_COMPARE keeps the event loop
    // running and retries, as the attaches come from another thread.
    QTRY_COMPARE(changes.size(), 3);

    const Identity first{28, 33, 5001, 0, 0};
    const Identity second{28, 33, 5001, 0, 1};
    const Identity voltage{4, 1, 7000, 2, 0};
    // The argument is a channel class: 28 selects the two thermocouples, -1 selects everything,
    // and 99, which no channel has, gives an empty list. Attach order is kept.
    QCOMPARE(identities(wrapper->getChannelList(28)), (QList<Identity>{first, second}));
    QCOMPARE(identities(wrapper->getChannelList(-1)), (QList<Identity>{first, second, voltage}));
    QCOMPARE(identities(wrapper->getChannelList(99)), QList<Identity>{});
    // Every call hands out new copies.
    QList<PhidgetChannelProperties*> a = wrapper->getChannelList(28);
    QList<PhidgetChannelProperties*> b = wrapper->getChannelList(28);
    QVERIFY(a.constFirst() != b.constFirst());
    QCOMPARE(QString::fromUtf8(a.constFirst()->channelName),
             QStringLiteral("Thermocouple Input 0"));
    qDeleteAll(a);
    qDeleteAll(b);

    // Serial 5001 channel 0 leaves, 4242 changes nothing and 9 arrives: {5001, 5001, 7000} becomes
    // {5001, 7000} and then {5001, 7000, 9}.
    simulation.release(QStringLiteral("detach"));
    QTRY_VERIFY(history.lastHolds(9));
    QCOMPARE(history.lists(),
             (QList<QList<int>>{
                 {5001}, {5001, 5001}, {5001, 5001, 7000}, {5001, 7000}, {5001, 7000, 9}}));
    // The history holds serial numbers only and cannot tell which of the two 5001 channels left.
    // Here the survivor is shown to be channel 1. Serial 9 is cut off by mid().
    QCOMPARE(identities(wrapper->getChannelList(-1)).mid(0, 2), (QList<Identity>{second, voltage}));

    // Destroyed by hand so that the manager's deletion can be counted while the simulation still
    // exists.
    wrapper.reset();
    QCOMPARE(simulation.callLog("PhidgetManager_delete").size(), 1);
}

// A channel with a failing property query must not reach the list half filled, and its later
// detach must not be told as a change. Serials 2 and 3 show that the channels after it are still
// handled.
void Phidget22WrapperTest::channelWhosePropertiesFailIsLeftOut()
{
    Phidget22Simulation simulation(
        awaiting(QStringLiteral("go"),
                 QStringLiteral("0 attach serial=1 hubPort=0 channel=0 badQuery=hubPort\n"
                                "0 attach serial=2 hubPort=0 channel=0\n"
                                "0 detach serial=1 hubPort=0 channel=0\n"
                                "0 attach serial=3 hubPort=0 channel=0\n")));
    MessageCapture capture;
    {
        ListHistory history;
        Phidget22Wrapper wrapper;
        history.watch(wrapper);
        simulation.release(QStringLiteral("go"));
        // Serial 3 attaches after serial 1 has gone: had that change been
        // told, it would stand between the two.
        QTRY_VERIFY(history.lastHolds(3));
        QCOMPARE(history.lists(), (QList<QList<int>>{{2}, {2, 3}}));
        QCOMPARE(identities(wrapper.getChannelList(-1)),
                 (QList<Identity>{{28, 33, 2, 0, 0}, {28, 33, 3, 0, 0}}));
    }
    // The six queries are all made; the failed one's code is the sum.
    QCOMPARE(capture.messages(), (QStringList{"Faied to attach handler", "Error: 3"}));
}

void Phidget22WrapperTest::copiesKeepTheirNameOnceTheChannelIsGone()
{
    // The simulated library rewrites a channel's name text in place when
    // the channel comes back under another name, as a library may reuse the
    // storage of a channel that has gone.
    Phidget22Simulation simulation(
        awaiting(QStringLiteral("attach"),
                 QStringLiteral(
                     "0 attach serial=5 hubPort=0 channel=0 name=Thermocouple Input Before\n"))
        + awaiting(QStringLiteral("again"),
                   QStringLiteral(
                       "0 detach serial=5 hubPort=0 channel=0\n"
                       "0 attach serial=5 hubPort=0 channel=0 name=Thermocouple Input Behind\n")));
    Phidget22Wrapper wrapper;
    QSignalSpy changes(&wrapper, &Phidget22Wrapper::channelListChanged);
    simulation.release(QStringLiteral("attach"));
    QTRY_COMPARE(changes.size(), 1);
    // value(0) gives a null pointer for an empty list, which the next check reports, where at(0)
    // would be out of range. The unique_ptr owns the copy.
    const std::unique_ptr<PhidgetChannelProperties> before(wrapper.getChannelList(28).value(0));
    QVERIFY(before);
    simulation.release(QStringLiteral("again"));
    // One attach before, then a detach and an attach: three changes, so the name text has been
    // rewritten by now.
    QTRY_COMPARE(changes.size(), 3);
    // Both names have the same length. A copy that had kept only the library's pointer would read
    // "Thermocouple Input Behind" here.
    QCOMPARE(QString::fromUtf8(before->channelName), QStringLiteral("Thermocouple Input Before"));
    const std::unique_ptr<PhidgetChannelProperties> behind(wrapper.getChannelList(28).value(0));
    QVERIFY(behind);
    QCOMPARE(QString::fromUtf8(behind->channelName), QStringLiteral("Thermocouple Input Behind"));
}

void Phidget22WrapperTest::removeMatchesAllButTheName()
{
    // With no library there is no manager to add channels, so the list holds just what the test
    // puts on it. The list itself works without the library.
    Phidget22Simulation::pointAtNoLibrary();
    MessageCapture capture;
    Phidget22Wrapper wrapper;
    QSignalSpy changes(&wrapper, &Phidget22Wrapper::channelListChanged);
    // Static, so the text outlives any list entry that points at it.
    static const char first[] = "first";
    static const char second[] = "second";
    wrapper.addChannelToList(new PhidgetChannelProperties{first, 28, 33, 10, 1, 2});
    wrapper.addChannelToList(new PhidgetChannelProperties{second, 28, 33, 10, 1, 2});
    wrapper.addChannelToList(new PhidgetChannelProperties{second, 28, 33, 10, 1, 3});
    QCOMPARE(changes.size(), 3);

    // Equal to the first two entries in all but the name. One call removes one entry, the earliest
    // match: three become two, and "second" moves to the front.
    PhidgetChannelProperties other{nullptr, 28, 33, 10, 1, 2};
    wrapper.removeChannelFromList(&other);
    QCOMPARE(changes.size(), 4);
    QList<PhidgetChannelProperties*> left = wrapper.getChannelList(-1);
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.at(0)->channelName, second);
    qDeleteAll(left);

    // Each of these differs from the last entry, 28, 33, 10, 1, 3, in a single number: 32 for 33,
    // 27 for 28, 11 for 10 and 0 for 1. A comparison that ignored one of them would remove an
    // entry and raise a fifth change.
    for (const PhidgetChannelProperties& absent :
         {PhidgetChannelProperties{nullptr, 28, 32, 10, 1, 3},
          PhidgetChannelProperties{nullptr, 27, 33, 10, 1, 3},
          PhidgetChannelProperties{nullptr, 28, 33, 11, 1, 3},
          PhidgetChannelProperties{nullptr, 28, 33, 10, 0, 3}}) {
        // removeChannelFromList takes a pointer to a non-const object, and the elements of the
        // list are const.
        PhidgetChannelProperties copy = absent;
        wrapper.removeChannelFromList(&copy);
    }
    QCOMPARE(changes.size(), 4);
    QCOMPARE(identities(wrapper.getChannelList(-1)).size(), 2);
}

void Phidget22WrapperTest::managerFailures_data()
{
    // The third column tells whether PhidgetManager_open is reached. A handler that cannot be set
    // ends the set-up before it; a failing open has itself been called and so is logged.
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("opened");
    QTest::newRow("attach handler")
        << "PhidgetManager_setOnAttachHandler"
        << QStringList{"Faied to set onAttach handler", "Error: 7"} << false;
    QTest::newRow("detach handler")
        << "PhidgetManager_setOnDetachHandler"
        << QStringList{"Failed to set onDetachHandler", "Error: 7"} << false;
    QTest::newRow("open") << "PhidgetManager_open" << QStringList{"Open failed", "Error: 7"}
                          << true;
}

void Phidget22WrapperTest::managerFailures()
{
    QFETCH(QString, function);
    QFETCH(QStringList, messages);
    QFETCH(bool, opened);
    // The fail line makes the named function return 7, the code expected in the message. The
    // channels that follow attach without a gate, but as the manager does not open, the list stays
    // empty.
    Phidget22Simulation simulation(QStringLiteral("fail %1 7\n").arg(function)
                                   + twoThermocouplesAndAVoltage());
    MessageCapture capture;
    {
        Phidget22Wrapper wrapper;
        // A manager that fails does not make the library unavailable; only loading and resolving
        // decide that.
        QVERIFY(wrapper.available());
        QVERIFY(wrapper.getChannelList(-1).isEmpty());
    }
    QCOMPARE(capture.messages(), messages);
    QCOMPARE(simulation.callLog("PhidgetManager_open").size(), opened ? 1 : 0);
    // Whichever step failed, the manager is deleted exactly once by the time the wrapper is gone.
    QCOMPARE(simulation.callLog("PhidgetManager_delete").size(), 1);
}

void Phidget22WrapperTest::minimumDataInterval_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("interval");
    // A channel that states 8 gets 8 set as its interval, and one that states nothing gets 20.
    QTest::newRow("reported") << "minInterval=8"
                              << "8";
    QTest::newRow("not reported") << ""
                                  << "20";
}

void Phidget22WrapperTest::minimumDataInterval()
{
    QFETCH(QString, channel);
    QFETCH(QString, interval);
    Phidget22Simulation simulation(
        QStringLiteral("0 attach serial=3 hubPort=0 channel=0 %1\n").arg(channel));
    Phidget22Wrapper wrapper;
    void* sensor = nullptr;
    // The order of calls matters: the serial number picks the channel before the sensor is opened,
    // and the interval is set once the sensor is attached, when there is a channel to ask for its
    // minimum.
    QCOMPARE(wrapper.createTemperatureSensor(&sensor), 0);
    QVERIFY(sensor);
    QCOMPARE(wrapper.setDeviceSerialNumber(sensor, 3), 0);
    QCOMPARE(wrapper.openWaitForAttachment(sensor, 2000), 0);
    QCOMPARE(wrapper.setMinDataInterval(sensor), 0);
    QCOMPARE(wrapper.close(sensor), 0);
    // Takes the address of the handle and sets it to null, so the handle cannot be used again by
    // mistake.
    QCOMPARE(wrapper.deleteTemperatureSensor(&sensor), 0);
    QCOMPARE(sensor, nullptr);
    QCOMPARE(simulation.callLog("Phidget_setDataInterval"),
             QStringList{"Phidget_setDataInterval sensor1 " + interval});
}

void Phidget22WrapperTest::sampleScenario()
{
    // The set-up offered for trying the program out without the hardware.
    QFile file(QDir(qEnvironmentVariable("MARVOK_SOURCE_DIR"))
                   .filePath(QStringLiteral("tools/phidget22sim/sample-roast.scenario")));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    Phidget22Simulation simulation(QString::fromUtf8(file.readAll()));
    Phidget22Wrapper wrapper;
    // The list is asked for again on each retry, and identities() frees the copies every time. The
    // scenario has no gate to release, so the channels may attach at any moment after
    // construction.
    QTRY_COMPARE(identities(wrapper.getChannelList(28)),
                 (QList<Identity>{{28, 33, 600001, 0, 0}, {28, 32, 600001, 0, 1}}));

    void* sensor = nullptr;
    QCOMPARE(wrapper.createTemperatureSensor(&sensor), 0);
    QCOMPARE(wrapper.setDeviceSerialNumber(sensor, 600001), 0);
    // Both channels of the scenario have serial 600001, so the serial number alone would not say
    // which one is meant.
    QCOMPARE(wrapper.setChannel(sensor, 0), 0);
    QCOMPARE(wrapper.openWaitForAttachment(sensor, 2000), 0);
    QCOMPARE(wrapper.setMinDataInterval(sensor), 0);
    QCOMPARE(simulation.callLog("Phidget_setDataInterval"),
             QStringList{"Phidget_setDataInterval sensor1 100"});
    QCOMPARE(wrapper.close(sensor), 0);
    QCOMPARE(wrapper.deleteTemperatureSensor(&sensor), 0);
}

MARVOK_TEST_MAIN(Phidget22WrapperTest)
#include "tst_phidget22wrapper.moc"
