#include "acquisition/Channel.h"
#include "acquisition/Device.h"
#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "roasting/Roaster.h"
#include "support/Di145SimulatorProcess.h"
#include "support/RoasterFixture.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

// A roaster reading a simulated DI-145 whose bean input ramps through the
// threshold: the automatic translation lines the live crossing up with the
// reference's, to within one measurement tick of where the ramp crossed,
// shifting the live batch when it crossed earlier than the reference and the
// reference when it crossed later.
class TranslationEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void rampCrossingTranslates_data();
    void rampCrossingTranslates();
};

static constexpr int tick = 50;
static constexpr double threshold = 300.0;
// A reference rising through the threshold at exactly the given time.
static QByteArray referenceProfile(qint64 crossing)
{
    Batch batch;
    ValueColumn bean(QStringLiteral("Bean"));
    batch.addColumn(&bean);
    bean.input({0, 200});
    bean.input({2 * crossing, 400});
    return batch.serialize();
}

void TranslationEndToEndTest::rampCrossingTranslates_data()
{
    QTest::addColumn<qint64>("referenceCrossing");

    // The simulated bean input runs from 250 to 350 over 10 s, through the
    // threshold 5 s after the unit starts: a little under 5 s into the batch.
    QTest::newRow("live earlier: the live batch is shifted") << qint64(10000);
    QTest::newRow("live later: the reference is shifted") << qint64(1000);
}

void TranslationEndToEndTest::rampCrossingTranslates()
{
    QFETCH(qint64, referenceCrossing);

    QTemporaryDir directory;
    Di145SimulatorProcess unit(
        directory.filePath(
            QStringLiteral("di145-translation-%1").arg(QCoreApplication::applicationPid())),
        {"--rate", "100", "--decimals", "3", "--wave", "ramp:250:350:10", "--wave", "constant:50"});
    QVERIFY(unit.start());

    RoasterFixture fixture;
    fixture.port = unit.linkPath();
    fixture.measurementInterval = tick;
    fixture.write();
    {
        QSettings settings;
        // Without a smoothing window a tick's value is the line through the
        // two newest readings, a few milliseconds apart: one that a busy
        // machine lets the worker stamp late tilts it, and extrapolated to
        // the tick it runs ahead of the ramp by up to a tenth of a second.
        // Fitted through a second of readings it follows the ramp.
        settings.setValue(fixture.deviceGroup() + QStringLiteral("/channel1/SmoothingWindow"), 1);
        settings.beginGroup(QStringLiteral("machines/%1/translation").arg(fixture.key));
        settings.setValue(QStringLiteral("autoEnabled"), true);
        settings.setValue(QStringLiteral("threshold"), int(threshold));
        settings.setValue(QStringLiteral("skip"), 0);
    }

    Roaster roaster(fixture.key);
    QVERIFY(!roaster.devices().isEmpty() && roaster.devices().constFirst()->getChannel(0));
    QSignalSpy readings(roaster.devices().constFirst()->getChannel(0), &Channel::newData);
    QSignalSpy batchStart(&roaster, &Roaster::batchTimeReset);
    QSignalSpy ticks(&roaster, &Roaster::newRecordingTime);
    QByteArray document = referenceProfile(referenceCrossing);
    QBuffer buffer(&document);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    roaster.loadBatch(&buffer, QStringLiteral("Reference"));
    Batch* live = roaster.getLiveBatch();
    Batch* reference = roaster.getReferenceBatch();
    roaster.startBatch();
    QCOMPARE(batchStart.size(), 1);
    const qint64 recordingStart = batchStart.constFirst().at(0).toLongLong();

    QTRY_VERIFY_WITH_TIMEOUT(live->offset() != 0 || reference->offset() != 0, 15000);

    // The live crossing the translator saw: the first recorded value above
    // the threshold after one below it.
    auto* bean =
        qobject_cast<ValueColumn*>(roaster.getLiveBatch()->getColumn(QStringLiteral("Bean")));
    QVERIFY(bean);
    const QList<Measurement> values = bean->measurements();
    qsizetype crossing = 1;
    while (
        crossing < values.size()
        && !(values.at(crossing - 1).value < threshold && threshold < values.at(crossing).value)) {
        ++crossing;
    }
    QVERIFY2(crossing < values.size(), "the live ramp was recorded through the threshold");
    const Measurement before = values.at(crossing - 1);
    const Measurement at = values.at(crossing);
    // Recorded at two successive ticks, however late a busy machine let
    // them come.
    QList<qlonglong> tickTimes;
    for (const QList<QVariant>& arguments : std::as_const(ticks)) {
        tickTimes.append(arguments.at(0).toLongLong());
    }
    const qsizetype tickIndex = tickTimes.indexOf(at.time);
    QVERIFY2(tickIndex > 0 && tickTimes.at(tickIndex - 1) == before.time,
             qPrintable(QStringLiteral("values at %1 and %2 ms are not of successive ticks")
                            .arg(before.time)
                            .arg(at.time)));

    // The translation is the live crossing's time less the reference's: a
    // negative one shows the live batch later and leaves the reference, a
    // positive one shows the reference later and leaves the live batch.
    const qint64 translation = at.time - referenceCrossing;
    QVERIFY(translation != 0);
    const qint64 liveShift = translation < 0 ? -translation : 0;
    const qint64 referenceShift = translation > 0 ? translation : 0;
    QCOMPARE(live->offset(), liveShift);
    QCOMPARE(reference->offset(), referenceShift);
    QCOMPARE(roaster.liveTranslation(), liveShift);

    // Where the ramp itself crossed: between the two readings of the unit
    // that enclose the threshold, on the same clock as the ticks. The value
    // of a tick is extrapolated to the tick's time, so the first reading
    // above the threshold may still be on its way.
    const auto reading = [&](qsizetype index) {
        return readings.at(index).at(0).value<Measurement>();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!readings.isEmpty() && reading(readings.size() - 1).value >= threshold,
                             15000);
    qsizetype above = 1;
    while (above < readings.size()
           && !(reading(above - 1).value < threshold && threshold <= reading(above).value)) {
        ++above;
    }
    QVERIFY2(above < readings.size(), "the unit's readings went through the threshold");
    const Measurement lastBelow = reading(above - 1);
    const Measurement firstAbove = reading(above);
    const double rampCrossing = double(lastBelow.time - recordingStart)
        + double(firstAbove.time - lastBelow.time) * (threshold - lastBelow.value)
            / (firstAbove.value - lastBelow.value);
    // Within the tick that caught it, give or take the time between the two
    // readings, which is all they tell of where the ramp crossed.
    const double readingGap = double(firstAbove.time - lastBelow.time);
    QVERIFY2(double(before.time) - readingGap <= rampCrossing
                 && rampCrossing <= double(at.time) + readingGap,
             qPrintable(QStringLiteral(
                            "crossing caught by the ticks at %1 and %2 ms, ramp crossed at %3 ms "
                            "between readings %4 ms apart")
                            .arg(before.time)
                            .arg(at.time)
                            .arg(rampCrossing)
                            .arg(readingGap)));
}

MARVOK_TEST_MAIN(TranslationEndToEndTest)
#include "tst_translationendtoend.moc"
