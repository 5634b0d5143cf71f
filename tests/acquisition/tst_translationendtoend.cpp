#include "acquisition/Roaster.h"
#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "support/Di145SimulatorProcess.h"
#include "support/RoasterFixture.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QSettings>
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
// The simulated bean input: 250 to 350 over 10 s, so 10 per second, through
// the threshold 5 s after the unit starts.
static constexpr double rampPerMs = 0.01;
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

    // The live ramp crosses a little under 5 s into the batch.
    QTest::newRow("live earlier: the live batch is shifted") << qint64(10000);
    QTest::newRow("live later: the reference is shifted") << qint64(1000);
}

void TranslationEndToEndTest::rampCrossingTranslates()
{
    QFETCH(qint64, referenceCrossing);

    QTemporaryDir directory;
    Di145SimulatorProcess unit(
        directory.filePath(QStringLiteral("di145-translation-%1").arg(QCoreApplication::applicationPid())),
        {"--rate", "100", "--decimals", "3", "--wave", "ramp:250:350:10", "--wave", "constant:50"});
    QVERIFY(unit.start());

    RoasterFixture fixture;
    fixture.port = unit.linkPath();
    fixture.measurementInterval = tick;
    fixture.write();
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("machines/%1/translation").arg(fixture.key));
        settings.setValue(QStringLiteral("autoEnabled"), true);
        settings.setValue(QStringLiteral("threshold"), int(threshold));
        settings.setValue(QStringLiteral("skip"), 0);
    }

    Roaster roaster(fixture.key);
    QByteArray document = referenceProfile(referenceCrossing);
    QBuffer buffer(&document);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    roaster.loadBatch(&buffer, QStringLiteral("Reference"));
    Batch* live = roaster.getLiveBatch();
    Batch* reference = roaster.getReferenceBatch();
    roaster.startBatch();

    QTRY_VERIFY_WITH_TIMEOUT(live->offset() != 0 || reference->offset() != 0, 15000);

    // The live crossing the translator saw: the first recorded value above
    // the threshold after one below it.
    auto* bean = qobject_cast<ValueColumn*>(roaster.getLiveBatch()->getColumn(QStringLiteral("Bean")));
    QVERIFY(bean);
    const QList<Measurement> values = bean->measurements();
    qsizetype crossing = 1;
    while (crossing < values.size()
           && !(values.at(crossing - 1).value < threshold && threshold < values.at(crossing).value)) {
        ++crossing;
    }
    QVERIFY2(crossing < values.size(), "the live ramp was recorded through the threshold");
    const Measurement at = values.at(crossing);
    // One tick apart, give or take the timer's jitter.
    const qint64 spacing = at.time - values.at(crossing - 1).time;
    QVERIFY(spacing > 0 && spacing < 2 * tick);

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

    // Where the ramp itself crossed, from the recorded value and its slope.
    const double rampCrossing = double(at.time) - (at.value - threshold) / rampPerMs;
    const double expected = rampCrossing - double(referenceCrossing);
    QVERIFY2(qAbs(double(translation) - expected) <= double(spacing),
             qPrintable(QStringLiteral("translation %1 ms, ramp says %2 ms")
                            .arg(translation).arg(expected)));
}

MARVOK_TEST_MAIN(TranslationEndToEndTest)
#include "tst_translationendtoend.moc"
