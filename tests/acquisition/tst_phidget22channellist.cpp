/*
 * Runs a wrapper's channel list against a simulated library that keeps attaching and detaching
 * channels. One test copies and frees the list in a loop while changes are counted through the
 * signal; the other destroys the wrapper in the middle of the traffic. In both the simulation is
 * built before the wrapper and outlives it.
 */
#include "acquisition/Phidget22Wrapper.h"
#include "support/Phidget22Simulation.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>

#include <atomic>
#include <memory>

// Channels attach and detach on the library's threads while the GUI thread
// copies the list, as the channel chooser does. Also run under
// ThreadSanitizer by the test script.
class Phidget22ChannelListTest : public QObject
{
    Q_OBJECT

private slots:
    void copyWhileChannelsComeAndGo();
    void destroyWhileChannelsComeAndGo();
};

void Phidget22ChannelListTest::copyWhileChannelsComeAndGo()
{
    constexpr int channels = 4;
    constexpr int cycles = 400;
    Phidget22Simulation simulation(
        QStringLiteral("300 churn channels=%1 cycles=%2\n").arg(channels).arg(cycles));
    Phidget22Wrapper wrapper;
    QVERIFY(wrapper.available());
    std::atomic<int> changes{0};
    // With a direct connection the lambda runs on the emitting thread, so the counter has to be
    // atomic; a queued one would wait for an event loop that the copying loop never runs.
    connect(
        &wrapper, &Phidget22Wrapper::channelListChanged, this, [&changes] { ++changes; },
        Qt::DirectConnection);

    int copies = 0;
    int largest = 0;
    const QDeadlineTimer deadline(60000);
    // A cycle is one attach and one detach per channel: 4 * 400 * 2 = 3200 changes end the loop,
    // or else the deadline does.
    while (changes.load() < channels * cycles * 2 && !deadline.hasExpired()) {
        const QList<PhidgetChannelProperties*> list = wrapper.getChannelList(copies % 2 ? 28 : -1);
        for (const PhidgetChannelProperties* properties : list) {
            QCOMPARE(properties->channelClass, 28);
            QCOMPARE(QString::fromUtf8(properties->channelName), QStringLiteral("Churning Input"));
        }
        largest = qMax(largest, int(list.size()));
        qDeleteAll(list);
        ++copies;
    }
    QCOMPARE(changes.load(), channels * cycles * 2);
    QVERIFY(largest <= channels);
    QVERIFY(copies > 0);
    QVERIFY(wrapper.getChannelList(-1).isEmpty());
}

void Phidget22ChannelListTest::destroyWhileChannelsComeAndGo()
{
    Phidget22Simulation simulation(QStringLiteral("5 churn channels=4 cycles=100000\n"));
    for (int round = 0; round < 3; ++round) {
        auto wrapper = std::make_unique<Phidget22Wrapper>();
        QTest::qWait(30);
        qDeleteAll(wrapper->getChannelList(-1));
        wrapper.reset();
    }
    QVERIFY(!simulation.callLog("PhidgetManager_delete").isEmpty());
}

MARVOK_TEST_MAIN(Phidget22ChannelListTest)
#include "tst_phidget22channellist.moc"
