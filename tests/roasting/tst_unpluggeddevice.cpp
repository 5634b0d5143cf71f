// A DI-145 unit that is unplugged while the roaster reads it: the window
// names it, the batch gets nothing the unit did not read, and both recover
// when it is plugged back in.

#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Device.h"
#include "acquisition/RoasterSettings.h"
#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"
#include "support/Di145SimulatorProcess.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
const QString roasterKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// One DI-145 device, "Probe unit", with a bean channel smoothed over 10 s:
// a window long enough to carry a stopped probe on for seconds.
void writeRoaster(const QString& port)
{
    IsolatedSettings::clear();
    RoasterSettings::writeKeyList(QLatin1String(RoasterSettings::MachineListArray), {roasterKey});
    RoasterSettings::writeKeyList(RoasterSettings::roasterGroup(roasterKey) + QLatin1Char('/')
                                      + QLatin1String(RoasterSettings::DeviceListArray),
                                  {QStringLiteral("d1")});
    QSettings settings;
    settings.beginGroup(RoasterSettings::deviceGroup(roasterKey, QStringLiteral("d1")));
    settings.setValue(QStringLiteral("driver"), QStringLiteral("DI145"));
    settings.setValue(QStringLiteral("name"), QStringLiteral("Probe unit"));
    settings.setValue(QStringLiteral("port"), port);
    settings.setValue(QStringLiteral("channel1/enabled"), true);
    settings.setValue(QStringLiteral("channel1/name"), QStringLiteral("Bean"));
    settings.setValue(QStringLiteral("channel1/SmoothingWindow"), 10);
}

qint64 lastTime(const ValueColumn* column)
{
    const QList<Measurement> measurements = column->measurements();
    return measurements.isEmpty() ? -1 : measurements.constLast().time;
}
} // namespace

class UnpluggedDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void unpluggedUnitIsNamedAndRecordsNothing();

private:
    QTemporaryDir m_directory;
};

void UnpluggedDeviceTest::unpluggedUnitIsNamedAndRecordsNothing()
{
    // Rising 5 F a second: a line followed past the end of the readings
    // would climb visibly.
    Di145SimulatorProcess unit(m_directory.filePath(QStringLiteral("di145-unplugged")),
                               {"--rate", "50", "--decimals", "1", "--wave", "ramp:300:600:60"});
    QVERIFY(unit.start());
    writeRoaster(unit.linkPath());
    auto* roaster = new Roaster(roasterKey);
    auto* window = new RoastingWindow(roaster);
    std::unique_ptr<RoastingWindow> closeAtEnd(window);
    auto* notice = window->findChild<QLabel*>(QStringLiteral("deviceNotice"));
    QVERIFY(notice);
    QVERIFY(notice->text().isEmpty());

    Device* device = roaster->devices().constFirst();
    qint64 lastReading = 0;
    connect(device->getChannel(0), &Channel::newData, this,
            [&lastReading](Measurement m) { lastReading = m.time; });
    QSignalSpy answering(device, &Device::answeringChanged);
    QTRY_VERIFY_WITH_TIMEOUT(lastReading > 0, 10000);

    roaster->startBatch();
    const qint64 batchStart = roaster->operationClock()->current();
    auto* bean = qobject_cast<ValueColumn*>(roaster->getLiveBatch()->getColumn(0));
    QVERIFY(bean);
    QTRY_VERIFY(lastTime(bean) > 500);

    unit.command(QStringLiteral("unplug"));
    QTRY_COMPARE_WITH_TIMEOUT(notice->text(), QStringLiteral("Not answering: Probe unit"), 5000);
    QCOMPARE(roaster->silentDevices(), QStringList{QStringLiteral("Probe unit")});
    QCOMPARE(answering.size(), 1);
    QCOMPARE(answering.constFirst().at(0).toBool(), false);

    // Three seconds of ticks past the last reading; a line followed for the
    // length of its window would still be recorded then.
    const qint64 stopped = lastReading;
    QSignalSpy ticks(roaster, &Roaster::tick);
    QTRY_VERIFY_WITH_TIMEOUT(
        !ticks.isEmpty() && ticks.constLast().at(0).toLongLong() > stopped + 3000, 10000);
    const qint64 followed = lastTime(bean) - (stopped - batchStart);
    QVERIFY2(followed < 2000, qPrintable(QString::number(followed)));

    // A batch started while the unit is gone begins without a value from
    // before: the bean series is empty, not held at its last reading.
    roaster->endBatch();
    roaster->startBatch();
    ticks.clear();
    QTRY_VERIFY(ticks.size() >= 2);
    QCOMPARE(lastTime(bean), -1);

    unit.command(QStringLiteral("plug"));
    QTRY_VERIFY_WITH_TIMEOUT(notice->text().isEmpty(), 15000);
    QVERIFY(roaster->silentDevices().isEmpty());
    QCOMPARE(answering.constLast().at(0).toBool(), true);
    QTRY_VERIFY(lastTime(bean) >= 0);
}

MARVOK_TEST_MAIN(UnpluggedDeviceTest)
#include "tst_unpluggeddevice.moc"
