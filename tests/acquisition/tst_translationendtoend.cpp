#include "acquisition/Roaster.h"
#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "support/Di145SimulatorProcess.h"
#include "support/RoasterFixture.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

// A roaster reading a simulated DI-145 whose bean input ramps through the
// threshold: the automatic translation lines the live crossing up with the
// reference's, to within one measurement tick of where the ramp crossed.
class TranslationEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void rampCrossingTranslatesTheLiveBatch();
};

static constexpr int tick = 50;
static constexpr double threshold = 300.0;
// The simulated bean input: 250 to 350 over 10 s, so 10 per second, through
// the threshold 5 s after the unit starts.
static constexpr double rampPerMs = 0.01;
// The reference rises through the threshold at exactly 10 s.
static constexpr qint64 referenceCrossing = 10000;

static QByteArray referenceProfile()
{
    Batch batch;
    ValueColumn bean(QStringLiteral("Bean"));
    batch.addColumn(&bean);
    bean.input({0, 200});
    bean.input({20000, 400});
    return batch.serialize();
}

void TranslationEndToEndTest::rampCrossingTranslatesTheLiveBatch()
{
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
    QByteArray document = referenceProfile();
    QBuffer buffer(&document);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    roaster.loadBatch(&buffer, QStringLiteral("Reference"));
    QSignalSpy translations(&roaster, &Roaster::liveTranslationChanged);
    roaster.startBatch();

    QTRY_VERIFY_WITH_TIMEOUT(!translations.isEmpty(), 15000);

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

    // A negative translation: the live batch is shown later, the reference
    // stays where it is.
    const qint64 shift = referenceCrossing - at.time;
    QVERIFY(shift > 0);
    QCOMPARE(roaster.liveTranslation(), shift);
    QCOMPARE(roaster.getLiveBatch()->offset(), shift);
    QCOMPARE(roaster.getReferenceBatch()->offset(), qint64(0));

    // Where the ramp itself crossed, from the recorded value and its slope.
    const double rampCrossing = double(at.time) - (at.value - threshold) / rampPerMs;
    const double expectedShift = double(referenceCrossing) - rampCrossing;
    QVERIFY2(qAbs(double(shift) - expectedShift) <= double(spacing),
             qPrintable(QStringLiteral("shift %1 ms, ramp says %2 ms").arg(shift).arg(expectedShift)));
}

MARVOK_TEST_MAIN(TranslationEndToEndTest)
#include "tst_translationendtoend.moc"
