/*
 * Checks the time shift that BatchTranslator puts between a live and a reference batch. Live
 * readings go in through the column; the translator compares the time at which they pass the
 * threshold, or the latest live value on demand, with the time at which the reference has that
 * value. The result, live time minus reference time, is in milliseconds: a negative one appears as
 * the offset of the live batch, a positive one as that of the reference, and the other offset is
 * 0. Each change is announced once by translationChanged.
 */
#include "acquisition/BatchTranslator.h"
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "support/TestMain.h"

#include <QSignalSpy>

#include <memory>

using Series = QList<Measurement>;

// A live and a reference batch, each with a "Bean" value column and a note
// column, joined by a translator configured as a roaster configures it.
class TranslatorFixture
{
public:
    // The reference is filled before batchLoaded, since that signal stands for a profile already
    // loaded. Live readings come later, through feed, when the translator is set up to see them.
    TranslatorFixture(bool autoTranslation, const Series& reference)
        : liveBean(QStringLiteral("Bean"))
        , liveNotes(QStringLiteral("Note"))
        , referenceBean(QStringLiteral("Bean"))
    {
        live.addColumn(&liveBean);
        live.addColumn(&liveNotes);
        referenceBatch.addColumn(&referenceBean);
        for (const Measurement& m : reference) {
            referenceBean.input(m);
        }
        translator.setColumn(QStringLiteral("Bean"));
        translator.setAutoTranslation(autoTranslation);
        translator.setSkip(90000);
        translator.setThreshold(300);
        translator.setBatches(&live, &referenceBatch);
        // What loading the profile announces.
        emit referenceBatch.batchLoaded();
    }

    void feed(const Series& values)
    {
        for (const Measurement& m : values) {
            liveBean.input(m);
        }
    }

    Batch live;
    ValueColumn liveBean;
    NoteColumn liveNotes;
    Batch referenceBatch;
    ValueColumn referenceBean;
    // Declared last, so it is destroyed before the batches whose addresses it was given.
    BatchTranslator translator;
};

// Rises through 300 at exactly 420 s (310 at 430 s, interpolated).
static Series crossingAt420s()
{
    // The middle step rises 20 in 20000 ms, or 1 per 1000 ms: 300 is reached at 410000 + 10000 =
    // 420000 and 305 at 425000.
    return {{0, 200}, {410000, 290}, {430000, 310}, {600000, 400}};
}

class BatchTranslatorTest : public QObject
{
    Q_OBJECT

private slots:
    void automaticTranslation_data();
    void automaticTranslation();
    void immediateTranslation_data();
    void immediateTranslation();
    void positiveTranslationShiftsTheReference();
    void clearingTheReferenceResetsTheTranslation();
    void emptyColumnNeverTakesTheLiveBatch();
    void translatedReferenceThatNeverCrossesIsNotLinedUpWithItsEnd();
    void liveBatchWithoutTheColumnIsNeverTranslated();
};

void BatchTranslatorTest::automaticTranslation_data()
{
    QTest::addColumn<bool>("autoTranslation");
    QTest::addColumn<Series>("reference");
    QTest::addColumn<Series>("liveValues");
    QTest::addColumn<int>("translation");
    QTest::addColumn<int>("emissions");

    // The reading that passes the threshold gives the live time, without interpolation: 400250 -
    // 420000 = -19750.
    QTest::newRow("crossing after the skip")
        << true << crossingAt420s() << Series{{400000, 290}, {400250, 305}} << -19750 << 1;
    QTest::newRow("crossing before the skip")
        << true << crossingAt420s() << Series{{79750, 290}, {80000, 305}} << 0 << 0;
    // At 100000 the value before is 305, already above the threshold, so the first reading after
    // the skip is no rise through it.
    QTest::newRow("value after a skipped crossing is no crossing")
        << true << crossingAt420s() << Series{{80000, 290}, {80250, 305}, {100000, 310}} << 0 << 0;
    QTest::newRow("automatic translation off")
        << false << crossingAt420s() << Series{{400000, 290}, {400250, 305}} << 0 << 0;
    // Neither step counts: the first only reaches 300, and the second starts from 300 and not from
    // below it.
    QTest::newRow("equal to the threshold is no crossing")
        << true << crossingAt420s() << Series{{400000, 290}, {400250, 300}, {400500, 305}} << 0
        << 0;
    // 500250 - 420000 = 80250, positive, so the reference is the one to move.
    QTest::newRow("live crossing later than the reference")
        << true << crossingAt420s() << Series{{500000, 299}, {500250, 301}} << 80250 << 1;
    // The fall to 295 makes a second rise possible. Its translation, 430000 - 420000 = 10000,
    // replaces the first -19750 and is not added to it.
    QTest::newRow("each rising crossing translates again")
        << true << crossingAt420s()
        << Series{{400000, 290}, {400250, 305}, {410000, 295}, {430000, 306}} << 10000 << 2;
    QTest::newRow("reference that never reaches the threshold")
        << true << Series{{0, 200}, {600000, 290}} << Series{{400000, 290}, {400250, 305}} << 0
        << 0;
    QTest::newRow("empty reference column")
        << true << Series{} << Series{{400000, 290}, {400250, 305}} << 0 << 0;
}

void BatchTranslatorTest::automaticTranslation()
{
    QFETCH(bool, autoTranslation);
    QFETCH(Series, reference);
    QFETCH(Series, liveValues);
    QFETCH(int, translation);
    QFETCH(int, emissions);

    TranslatorFixture fixture(autoTranslation, reference);
    QSignalSpy changes(&fixture.translator, &BatchTranslator::translationChanged);
    fixture.feed(liveValues);

    QCOMPARE(fixture.translator.translation(), translation);
    QCOMPARE(changes.size(), emissions);
    // At most one batch moves, and its offset is never negative: -19750 shifts the live batch by
    // 19750 and leaves the reference at 0.
    const qint64 liveShift = translation <= 0 ? -translation : 0;
    const qint64 referenceShift = translation > 0 ? translation : 0;
    QCOMPARE(fixture.live.offset(), liveShift);
    QCOMPARE(fixture.referenceBatch.offset(), referenceShift);
}

// Here the last live value is looked up in the reference, whatever the threshold: 300000 - 425000
// = -125000, and 500000 - 425000 = 75000. A live value of 450 lies above the reference's highest,
// 400, so nothing is translated.
void BatchTranslatorTest::immediateTranslation_data()
{
    QTest::addColumn<bool>("autoTranslation");
    QTest::addColumn<Series>("reference");
    QTest::addColumn<Series>("liveValues");
    QTest::addColumn<int>("translation");

    // The reference rises through 305 at 425 s; the live batch is there at 300 s.
    QTest::newRow("live batch earlier than the reference")
        << false << crossingAt420s() << Series{{0, 200}, {300000, 305}} << -125000;
    QTest::newRow("works with automatic translation on")
        << true << crossingAt420s() << Series{{0, 200}, {300000, 305}} << -125000;
    QTest::newRow("live batch later than the reference")
        << false << crossingAt420s() << Series{{0, 200}, {500000, 305}} << 75000;
    QTest::newRow("no live values") << false << crossingAt420s() << Series{} << 0;
    QTest::newRow("reference never reaches the live value")
        << false << crossingAt420s() << Series{{0, 200}, {500000, 450}} << 0;
    QTest::newRow("empty reference column")
        << false << Series{} << Series{{0, 200}, {500000, 305}} << 0;
}

void BatchTranslatorTest::immediateTranslation()
{
    QFETCH(bool, autoTranslation);
    QFETCH(Series, reference);
    QFETCH(Series, liveValues);
    QFETCH(int, translation);

    TranslatorFixture fixture(autoTranslation, reference);
    // Values recorded before the translator listens, as when the operator
    // asks for the translation mid-batch without automatic translation.
    fixture.translator.setAutoTranslation(false);
    // With automatic translation on, the rise from 200 to 305 at 300000 would already translate by
    // 300000 - 420000 = -120000.
    fixture.feed(liveValues);
    fixture.translator.setAutoTranslation(autoTranslation);
    QSignalSpy changes(&fixture.translator, &BatchTranslator::translationChanged);

    fixture.translator.translateImmediately();

    QCOMPARE(fixture.translator.translation(), translation);
    // A translation that stays 0 is no change, so no signal is expected.
    QCOMPARE(changes.size(), translation == 0 ? 0 : 1);
    QCOMPARE(fixture.live.offset(), qint64(translation <= 0 ? -translation : 0));
    QCOMPARE(fixture.referenceBatch.offset(), qint64(translation > 0 ? translation : 0));
}

void BatchTranslatorTest::positiveTranslationShiftsTheReference()
{
    TranslatorFixture fixture(false, crossingAt420s());
    QSignalSpy changes(&fixture.translator, &BatchTranslator::translationChanged);

    fixture.translator.setTranslation(5000);
    fixture.translator.setTranslation(5000);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), 5000);
    QCOMPARE(fixture.referenceBatch.offset(), qint64(5000));
    QCOMPARE(fixture.live.offset(), qint64(0));

    // A change of sign moves the shift to the other batch, so the reference has to return to 0.
    fixture.translator.setTranslation(-3000);
    QCOMPARE(fixture.referenceBatch.offset(), qint64(0));
    QCOMPARE(fixture.live.offset(), qint64(3000));
}

void BatchTranslatorTest::clearingTheReferenceResetsTheTranslation()
{
    TranslatorFixture fixture(true, crossingAt420s());
    fixture.feed({{400000, 290}, {400250, 305}});
    QCOMPARE(fixture.translator.translation(), -19750);
    // Set up after the feed, so that it counts only the reset and not the change to -19750.
    QSignalSpy changes(&fixture.translator, &BatchTranslator::translationChanged);

    // Nothing is called on the translator; it has to follow the clearing of the reference by
    // itself.
    fixture.referenceBatch.clear();

    QCOMPARE(fixture.translator.translation(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), 0);
    QCOMPARE(fixture.live.offset(), qint64(0));
    QCOMPARE(fixture.referenceBatch.offset(), qint64(0));
}

// setColumn is never called, and the live column's name is a default QString; the two must not be
// taken for a match, or the translator would gain a live batch.
void BatchTranslatorTest::emptyColumnNeverTakesTheLiveBatch()
{
    Batch live;
    ValueColumn liveBean(QString{});
    live.addColumn(&liveBean);
    Batch reference;
    BatchTranslator translator;
    translator.setAutoTranslation(true);
    translator.setBatches(&live, &reference);

    // Without a live batch a translation cannot be applied at all.
    translator.setTranslation(5000);
    QCOMPARE(translator.translation(), 0);
    liveBean.input({400000, 305});
    translator.translateImmediately();
    QCOMPARE(translator.translation(), 0);
}

void BatchTranslatorTest::translatedReferenceThatNeverCrossesIsNotLinedUpWithItsEnd()
{
    TranslatorFixture fixture(true, {{0, 200}, {600000, 290}});
    fixture.translator.setTranslation(30000);
    // Starts after setTranslation, whose own signal would otherwise be counted.
    QSignalSpy changes(&fixture.translator, &BatchTranslator::translationChanged);

    // The reference's end now differs from its maxTime, which must not pass
    // for a crossing there.
    fixture.feed({{400000, 290}, {400250, 305}});

    QCOMPARE(changes.size(), 0);
    QCOMPARE(fixture.translator.translation(), 30000);
}

void BatchTranslatorTest::liveBatchWithoutTheColumnIsNeverTranslated()
{
    // The live batch records "Exhaust" only; the translation column "Bean"
    // exists in the reference alone.
    Batch live;
    ValueColumn exhaust(QStringLiteral("Exhaust"));
    NoteColumn notes(QStringLiteral("Note"));
    live.addColumn(&exhaust);
    live.addColumn(&notes);
    Batch reference;
    ValueColumn referenceBean(QStringLiteral("Bean"));
    reference.addColumn(&referenceBean);
    for (const Measurement& m : crossingAt420s()) {
        referenceBean.input(m);
    }
    BatchTranslator translator;
    translator.setColumn(QStringLiteral("Bean"));
    translator.setAutoTranslation(true);
    // With no skip, a threshold that Exhaust crosses at 100250 and a reference that reaches it at
    // 420000, only the missing live column keeps the translation at 0.
    translator.setSkip(0);
    translator.setThreshold(300);
    translator.setBatches(&live, &reference);
    emit reference.batchLoaded();
    QSignalSpy changes(&translator, &BatchTranslator::translationChanged);

    exhaust.input({100000, 290});
    exhaust.input({100250, 305});
    translator.translateImmediately();

    QCOMPARE(changes.size(), 0);
    QCOMPARE(translator.translation(), 0);
    QCOMPARE(live.offset(), qint64(0));
    QCOMPARE(reference.offset(), qint64(0));
}

MARVOK_TEST_MAIN(BatchTranslatorTest)
#include "tst_batchtranslator.moc"
