/*
 * Checks the small pieces a reading passes through on its way from a device: clocks that share one
 * timer, channels that hand readings on, and the adjuster that makes times relative to a start.
 * Readings are fed in by hand and caught by signal spies, then compared as whole lists, so a
 * missing, extra or misordered emission fails too. No hardware or simulator is involved.
 */
#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Device.h"
#include "acquisition/TimeAdjuster.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

namespace {
QList<Measurement> measurements(const QSignalSpy& spy)
{
    QList<Measurement> list;
    for (const QList<QVariant>& arguments : spy) {
        list.append(arguments.at(0).value<Measurement>());
    }
    return list;
}

// Comparing the doubles exactly works because the tests expect values handed through without
// arithmetic.
bool same(const QList<Measurement>& a, const QList<Measurement>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).time != b.at(i).time || a.at(i).value != b.at(i).value) {
            return false;
        }
    }
    return true;
}
}

class AcquisitionBasicsTest : public QObject
{
    Q_OBJECT

private slots:
    void clockReadsRelativeToItsReset();
    void channelPassesReadingsOn();
    void baseDeviceHasNoChannels();
    void timeAdjusterStartedBeforeInput();
    void timeAdjusterForgetsAValueNoLongerCurrent();
    void timeAdjusterRebasesAndStops();
    void measurementTravelsQueued();
};

void AcquisitionBasicsTest::clockReadsRelativeToItsReset()
{
    QElapsedTimer timer;
    timer.start();
    Clock operation(&timer);
    QCOMPARE(operation.reference(), qint64(0));

    QTest::qSleep(20);
    std::unique_ptr<Clock> batch(operation.newClock());
    QCOMPARE(batch->reference(), qint64(0));
    const qint64 reference = batch->reset();
    // The reference is the shared timer's reading at the reset, so it includes the 20 ms slept
    // before the batch clock was made.
    QVERIFY(reference >= 20);
    QCOMPARE(batch->reference(), reference);
    QTest::qSleep(10);
    // The timer goes on between calls, so current() is read between two elapsed readings and need
    // only lie within them.
    const qint64 elapsed = batch->elapsed();
    const qint64 current = batch->current();
    const qint64 elapsedAfter = batch->elapsed();
    // current() is the shared timer minus the reference.
    QVERIFY(current >= elapsed - reference && current <= elapsedAfter - reference);
    QVERIFY(current >= 10);
    // The operation clock is never reset and reads the whole elapsed time.
    QVERIFY(operation.current() >= reference + 10);
}

void AcquisitionBasicsTest::channelPassesReadingsOn()
{
    Channel channel;
    QSignalSpy spy(&channel, &Channel::newData);
    channel.input(Measurement{1234, 98.5});
    QVERIFY(same(measurements(spy), {{1234, 98.5}}));
}

void AcquisitionBasicsTest::baseDeviceHasNoChannels()
{
    QElapsedTimer timer;
    Clock clock(&timer);
    Device device(&clock, QStringLiteral("machines/x/devices/y"));
    QCOMPARE(device.channelCount(), 0);
    // With a count of 0 even index 0 is out of range; -1 tries the side below.
    for (int index : {-1, 0, 1, 3}) {
        QCOMPARE(device.getChannel(index), nullptr);
    }
}

void AcquisitionBasicsTest::timeAdjusterStartedBeforeInput()
{
    // A channel that never read anything has no value to start with.
    TimeAdjuster adjuster;
    QSignalSpy spy(&adjuster, &TimeAdjuster::newData);
    adjuster.start(5000);
    QVERIFY(spy.isEmpty());
    // The start had no value to repeat, so this is the first emission, at 5250 - 5000 = 250.
    adjuster.input(Measurement{5250, 70});
    QVERIFY(same(measurements(spy), {{250, 70}}));
}

void AcquisitionBasicsTest::timeAdjusterForgetsAValueNoLongerCurrent()
{
    TimeAdjuster adjuster;
    QSignalSpy spy(&adjuster, &TimeAdjuster::newData);
    adjuster.input(Measurement{1000, 100});
    adjuster.forget();
    adjuster.start(2000);
    QVERIFY(spy.isEmpty());
    // The next reading is current again, and so is the start after it.
    adjuster.input(Measurement{2500, 120});
    adjuster.stop();
    adjuster.start(3000);
    // 2500 - 2000 gives 500. The start at 3000 then repeats the remembered 120 at time 0.
    QVERIFY(same(measurements(spy), {{500, 120}, {0, 120}}));
}

void AcquisitionBasicsTest::timeAdjusterRebasesAndStops()
{
    TimeAdjuster adjuster;
    QSignalSpy spy(&adjuster, &TimeAdjuster::newData);
    adjuster.input(Measurement{1000, 100});
    adjuster.input(Measurement{2000, 150});
    QCOMPARE(spy.size(), 0);

    adjuster.start(2500);
    adjuster.input(Measurement{3000, 160});
    adjuster.start(10000);
    adjuster.input(Measurement{10250, 170});
    adjuster.stop();
    adjuster.input(Measurement{11000, 180});
    adjuster.start(12000);
    // Each start repeats the last value at time 0: 150, then 160 on a second start without a stop,
    // then 180. Between them 3000 - 2500 gives 500 and 10250 - 10000 gives 250. The input at 11000
    // comes after the stop, so it is remembered but not emitted.
    QVERIFY(same(measurements(spy), {{0, 150}, {500, 160}, {0, 160}, {250, 170}, {0, 180}}));
}

void AcquisitionBasicsTest::measurementTravelsQueued()
{
    Channel channel;
    TimeAdjuster adjuster;
    connect(&channel, &Channel::newData, &adjuster, &TimeAdjuster::input, Qt::QueuedConnection);
    QSignalSpy spy(&adjuster, &TimeAdjuster::newData);
    adjuster.start(0);
    channel.input(Measurement{40, 7.25});
    // A queued call waits for the event loop, which QTRY_COMPARE runs while it polls. With the
    // start at 0 the time stays 40.
    QCOMPARE(spy.size(), 0);
    QTRY_COMPARE(spy.size(), 1);
    QVERIFY(same(measurements(spy), {{40, 7.25}}));
}

MARVOK_TEST_MAIN(AcquisitionBasicsTest)
#include "tst_acquisitionbasics.moc"
