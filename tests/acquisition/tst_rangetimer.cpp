/*
 * Tests RangeTimer, which follows one phase of a batch and shows its duration, rate and
 * percentages as "live/plan" text. The text is tested first by itself through composeText, then
 * the plan side from a reference batch, then the live side from readings, notes and clock times
 * fed by hand. A range is described by settings, which must be written before its RangeTimer is
 * constructed, since the constructor reads them and builds the partner range they may name. Plan
 * figures are worked out on the thread pool and need settleReferenceFigures before they can be
 * compared. Live figures need a live batch, a clock, a batch reset and a started recording, in
 * that order.
 */
#include "acquisition/Clock.h"
#include "acquisition/RangeTimer.h"
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "support/ManualClock.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QThreadPool>
#include <QVariantMap>

using Series = QList<Measurement>;
using NoteList = QList<Note>;

// All ranges are written under this one roaster. A range names its partner by the last part of the
// settings path alone, so both must share the part before it.
static const QString roasterKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// Returns the group path, which is what the RangeTimer constructor takes. Keys not in the map are
// left unset, so a test that omits one relies on the default in RangeTimer. Existing keys are not
// removed; init() sees to that between tests.
static QString writeRange(const QString& key, const QVariantMap& values)
{
    const QString group = QStringLiteral("machines/%1/ranges/%2").arg(roasterKey, key);
    QSettings settings;
    settings.beginGroup(group);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        settings.setValue(it.key(), it.value());
    }
    return group;
}

// A batch of one "Bean" value column and a note column, filled by hand.
class HandBuiltBatch
{
public:
    explicit HandBuiltBatch(const Series& values = {}, const NoteList& noteList = {})
        : bean(QStringLiteral("Bean"))
        , notes(QStringLiteral("Note"))
    {
        // The columns join the batch before any value goes in. All the values are entered before
        // all the notes, so the two are not interleaved by time as they would be in a live batch.
        batch.addColumn(&bean);
        batch.addColumn(&notes);
        for (const Measurement& m : values) {
            bean.input(m);
        }
        for (const Note& n : noteList) {
            notes.input(n);
        }
    }

    Batch batch;
    ValueColumn bean;
    NoteColumn notes;
};

// Lets the pool finish and the results arrive in this thread.
static void settleReferenceFigures()
{
    // The order matters: once the pool is idle, every result has been posted to this thread. The
    // second pass picks up events that were posted while the first was running.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class RangeTimerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void composedText_data();
    void composedText();
    void referenceFigures_data();
    void referenceFigures();
    void thresholdStart_data();
    void thresholdStart();
    void endThresholdWaitsForMinimumDuration();
    void notesMustMatchExactly();
    void activeRangeEndsWithTheBatch();
    void liveDurationFollowsTheClock();
    void liveFiguresAtChosenTimes_data();
    void liveFiguresAtChosenTimes();
    void liveAgainstReference();
    void clearingTheLiveBatchClearsTheLiveFigures();
    void partnerFollowsItsOwnChannel();
    void partnerIsBuiltFromTheSameRoaster();
};

void RangeTimerTest::init()
{
    // Runs before each test and each data row. Most tests write their range under the same key,
    // "k1", so keys left from one row would otherwise leak into the next.
    IsolatedSettings::clear();
}

// The rows build on one another: each copies an earlier set of figures and changes the fields
// under test. Durations are in milliseconds. The text is a chain of "live/plan" pairs joined by
// bars, of which only the durations are always shown.
void RangeTimerTest::composedText_data()
{
    QTest::addColumn<RangeTextFigures>("figures");
    QTest::addColumn<QString>("text");

    RangeTextFigures drying;
    drying.name = QStringLiteral("Drying");
    drying.showRate = false;
    drying.liveDuration = 240000;
    drying.planValid = true;
    drying.planDuration = 270000;
    QTest::newRow("durations only") << drying << QStringLiteral("Drying: 4:00/4:30");

    RangeTextFigures padding = drying;
    // 65999 ms is shown as 1:05, so fractions of a second are cut off, not rounded up to 1:06.
    padding.liveDuration = 65999;
    padding.planDuration = 600000;
    QTest::newRow("seconds padded, minutes not") << padding << QStringLiteral("Drying: 1:05/10:00");

    RangeTextFigures nothing = drying;
    nothing.liveDuration = 0;
    nothing.planDuration = 0;
    QTest::newRow("zero durations") << nothing << QStringLiteral("Drying: 0:00/0:00");

    RangeTextFigures rates = drying;
    rates.showRate = true;
    rates.liveRate = 5.0;
    // Shown as 7.2. The live 5.0 keeps its zero, so there is always one decimal.
    rates.planRate = 7.24;
    QTest::newRow("rates with one decimal")
        << rates << QStringLiteral("Drying: 4:00/4:30 | 5.0/7.2");

    RangeTextFigures percent = rates;
    percent.showPercent = true;
    percent.livePercent = 40.0;
    percent.planPercent = 100.0 / 3.0;
    QTest::newRow("percentages") << percent
                                 << QStringLiteral("Drying: 4:00/4:30 | 5.0/7.2 | 40.0%/33.3%");

    RangeTextFigures invalid = percent;
    // All the plan values are still set; the flag alone turns each of them into a dash, while the
    // live side stays as it was.
    invalid.planValid = false;
    QTest::newRow("no valid reference")
        << invalid << QStringLiteral("Drying: 4:00/- | 5.0/- | 40.0%/-");

    // 180 s of a 600 s batch whose partner phase ran 120 s: 180/480.
    RangeTextFigures exclude;
    exclude.name = QStringLiteral("Development");
    exclude.showRate = false;
    exclude.showModifiedPercent = true;
    exclude.mpMode = 1;
    exclude.hasPartner = true;
    exclude.liveDuration = 180000;
    exclude.batchElapsed = 600000;
    exclude.partnerLiveDuration = 120000;
    exclude.planValid = true;
    exclude.planDuration = 90000;
    // The plan side is worked out the same way from its own figures: 90 s of an 840 s reference
    // whose partner phase takes 240 s is 90/600, or 15.0 %.
    exclude.referenceDuration = 840000;
    exclude.partnerPlanDuration = 240000;
    QTest::newRow("exclude keeps the fraction")
        << exclude << QStringLiteral("Development: 3:00/1:30 | 37.5%/15.0%");

    RangeTextFigures excludeNoPlan = exclude;
    excludeNoPlan.planValid = false;
    QTest::newRow("exclude without reference")
        << excludeNoPlan << QStringLiteral("Development: 3:00/- | 37.5%/-");

    RangeTextFigures excludeZero = exclude;
    // The partner now fills the whole batch, 600 - 600, and the whole reference, 840 - 840. Both
    // divisors are zero, and each side has to become a dash of its own.
    excludeZero.partnerLiveDuration = 600000;
    excludeZero.partnerPlanDuration = 840000;
    QTest::newRow("exclude with zero divisors")
        << excludeZero << QStringLiteral("Development: 3:00/1:30 | -/-");

    RangeTextFigures notStarted = exclude;
    // The partner still stands at 120 s, so the divisor would be 0 - 120 s. With nothing elapsed
    // the live side has to read 0.0%, neither a dash nor a negative zero.
    notStarted.liveDuration = 0;
    notStarted.batchElapsed = 0;
    QTest::newRow("exclude before the batch")
        << notStarted << QStringLiteral("Development: 0:00/1:30 | 0.0%/15.0%");

    // The partner ran 60 s longer than planned: 180/(600-60).
    RangeTextFigures substitute = exclude;
    substitute.mpMode = 0;
    // In this mode the plan side is planPercent as given. Worked out as in the exclude mode it
    // would read 15.0%.
    substitute.planPercent = 12.5;
    substitute.partnerLiveDuration = 300000;
    QTest::newRow("substitute") << substitute
                                << QStringLiteral("Development: 3:00/1:30 | 33.3%/12.5%");

    RangeTextFigures unknownMode = exclude;
    // With a mode that is neither 0 nor 1 the live side falls back to the plain share, 180/600 or
    // 30.0 %, and nothing at all follows the slash.
    unknownMode.mpMode = 2;
    QTest::newRow("other mode") << unknownMode << QStringLiteral("Development: 3:00/1:30 | 30.0%/");

    RangeTextFigures noPartner = exclude;
    // The modified percentage is switched on but has nothing to refer to, so the whole segment
    // goes, bar included.
    noPartner.hasPartner = false;
    QTest::newRow("no partner") << noPartner << QStringLiteral("Development: 3:00/1:30");
}

void RangeTimerTest::composedText()
{
    QFETCH(RangeTextFigures, figures);
    QFETCH(QString, text);
    // composeText is static and depends on the figures alone, so no timer, settings or batch is
    // needed.
    QCOMPARE(RangeTimer::composeText(figures), text);
}

// Each row pairs a range with a reference batch. No live batch is set, so the live side stays at
// zero and only the plan side varies. The condition numbers are read from the rows themselves: 0
// is the start or end of the batch, 1 a threshold in the channel, 2 a note.
void RangeTimerTest::referenceFigures_data()
{
    QTest::addColumn<QVariantMap>("range");
    QTest::addColumn<Series>("reference");
    QTest::addColumn<NoteList>("notes");
    QTest::addColumn<QString>("text");

    // Reaches 300 at 270 s and 400 at 600 s; the batch ends at 900 s.
    const Series bean{{0, 200}, {240000, 280}, {300000, 320}, {600000, 400}, {900000, 430}};
    const NoteList notes{{450000, QStringLiteral("First Crack")}, {900000, QStringLiteral("End")}};
    const QVariantMap drying{{"name", "Drying"},  {"channel", "Bean"}, {"startCondition", 0},
                             {"endCondition", 1}, {"endValue", 300},   {"showRate", false}};

    QTest::newRow("batch start to a threshold")
        << drying << bean << notes << QStringLiteral("Drying: 0:00/4:30");

    QVariantMap rate = drying;
    // The rate is the rise per 30 s over the range, and the share is its part of the whole
    // reference.
    rate["showRate"] = true;
    rate["showPercent"] = true;
    // 100 in 270 s is 11.1 per 30 s; 270 of 900 s is 30 %.
    QTest::newRow("rate and share")
        << rate << bean << notes << QStringLiteral("Drying: 0:00/4:30 | 0.0/11.1 | 0.0%/30.0%");

    QVariantMap noChannel = drying;
    // The reference has no such column, so the end is never reached and there is no valid plan.
    // The range does not fall back to the end of the batch.
    noChannel["channel"] = "Exhaust";
    QTest::newRow("threshold end without the channel")
        << noChannel << bean << notes << QStringLiteral("Drying: 0:00/-");

    // showRate is not given here, and the expected text has a rate, so the rate is shown by
    // default.
    const QVariantMap development{{"name", "Development"},
                                  {"channel", "Bean"},
                                  {"startCondition", 2},
                                  {"startNote", "First Crack"},
                                  {"endCondition", 0}};
    // 450 s to 900 s: from 360 to 430, 4.7 per 30 s.
    QTest::newRow("note start to the batch end")
        << development << bean << notes << QStringLiteral("Development: 0:00/7:30 | 0.0/4.7");

    QVariantMap missingStart = development;
    // Differs from the note only in its capitals. A range whose start is not found has no plan at
    // all, so both the duration and the rate become dashes.
    missingStart["startNote"] = "first crack";
    QTest::newRow("start note must match exactly")
        << missingStart << bean << notes << QStringLiteral("Development: 0:00/- | 0.0/-");

    // The start at 270 s lies after the skip of 60 s, which is given in seconds, unlike the times
    // of the readings. From there to the note at 450 s is 180 s, or 3:00.
    const QVariantMap toNote{{"name", "Maillard"},       {"startCondition", 1},
                             {"startValue", 300},        {"skip", 60},
                             {"channel", "Bean"},        {"endCondition", 2},
                             {"endNote", "First Crack"}, {"showRate", false}};
    QTest::newRow("threshold start to a note")
        << toNote << bean << notes << QStringLiteral("Maillard: 0:00/3:00");

    QVariantMap missingEnd = toNote;
    // Unlike a start note or an end threshold that is not found, this still gives a plan: 270 s to
    // the last reading at 900 s is 630 s, or 10:30.
    missingEnd["endNote"] = "Second Crack";
    QTest::newRow("missing end note runs to the end")
        << missingEnd << bean << notes << QStringLiteral("Maillard: 0:00/10:30");

    QVariantMap lateSkip = toNote;
    // The only crossing, at 270 s, is earlier than 300 s. From then on the values stay above the
    // threshold, so no other crossing can start the range.
    lateSkip["skip"] = 300;
    QTest::newRow("start threshold before the skip is not taken")
        << lateSkip << bean << notes << QStringLiteral("Maillard: 0:00/-");

    // No conditions are given, so the range runs from the start of the batch to its end. An empty
    // reference is still a valid plan of zero length and gives 0:00, not a dash.
    const QVariantMap whole{{"name", "Roast"}, {"channel", "Bean"}};
    QTest::newRow("whole batch on an empty reference")
        << whole << Series{} << NoteList{} << QStringLiteral("Roast: 0:00/0:00 | 0.0/0.0");

    // minDuration is in seconds and counts from the start of the range, here the start of the
    // batch.
    const QVariantMap minimum{{"name", "Late"},  {"channel", "Bean"}, {"endCondition", 1},
                              {"endValue", 300}, {"minDuration", 60}, {"showRate", false}};
    const Series twice{{0, 250}, {10000, 310}, {20000, 250}, {100000, 250}, {110000, 350}};
    // The first crossing at 5 s is earlier than 60 s; the next one at 105 s counts.
    QTest::newRow("plan end waits for the minimum duration")
        << minimum << twice << NoteList{} << QStringLiteral("Late: 0:00/1:45");
}

void RangeTimerTest::referenceFigures()
{
    QFETCH(QVariantMap, range);
    QFETCH(Series, reference);
    QFETCH(NoteList, notes);
    QFETCH(QString, text);

    // The settings are written while the argument is evaluated, so they are in place when the
    // constructor reads them.
    RangeTimer timer(writeRange(QStringLiteral("k1"), range), false);
    HandBuiltBatch profile(reference, notes);
    timer.setReferenceBatch(&profile.batch);
    // Without this the text would be read while the plan may still be in the works on another
    // thread.
    settleReferenceFigures();
    QCOMPARE(timer.text(), text);
}

// A live batch, a running clock and a recording in progress, so that live
// events can be fed by hand.
class LiveFixture
{
public:
    // The order of the members matters: the clock keeps a pointer to elapsed, and the timer uses
    // the clock and the batch. Being declared last, the timer is destroyed first, while everything
    // it points to still exists.
    explicit LiveFixture(const QVariantMap& range)
        : clock(&elapsed)
        , timer(writeRange(QStringLiteral("k1"), range), false)
    {
        // The clock was built on a timer not yet started; it has to run before the clock is first
        // read, three lines further down.
        elapsed.start();
        timer.setLiveBatch(&live.batch);
        timer.setClock(&clock);
        // Tells the timer which clock reading is the start of the batch. Only then does the
        // recording begin, which at once starts a range that begins with the batch.
        timer.receiveBatchReset(clock.current());
        timer.recordingChanged(true);
    }

    QElapsedTimer elapsed;
    Clock clock;
    HandBuiltBatch live;
    RangeTimer timer;
};

// A threshold start needs a crossing: one reading below the value, then one at or above it. A
// batch that is already hot when it begins must not start the range, which is why rows without a
// reading below it expect nothing.
void RangeTimerTest::thresholdStart_data()
{
    QTest::addColumn<Series>("values");
    QTest::addColumn<bool>("active");

    // Reaching the value exactly is enough: 299, then 300.
    QTest::newRow("below then equal") << Series{{100000, 299}, {100250, 300}} << true;
    QTest::newRow("below then above") << Series{{100000, 250}, {100250, 350}} << true;
    QTest::newRow("first value above") << Series{{100000, 350}} << false;
    QTest::newRow("above, stays above") << Series{{100000, 350}, {100250, 360}} << false;
    // 80.25 s is inside the skip of 90 s, so the crossing does not count, although the same pair
    // of values after the skip would.
    QTest::newRow("crossing within the skip") << Series{{80000, 299}, {80250, 301}} << false;
    QTest::newRow("stays below") << Series{{100000, 250}, {100250, 299}} << false;
}

void RangeTimerTest::thresholdStart()
{
    QFETCH(Series, values);
    QFETCH(bool, active);

    LiveFixture fixture({{"name", "Hot"},
                         {"channel", "Bean"},
                         {"startCondition", 1},
                         {"startValue", 300},
                         {"skip", 90}});
    QSignalSpy changes(&fixture.timer, &RangeTimer::activeChanged);
    // The clock has barely moved since the fixture was built, yet readings at 100 s are past the
    // skip. So the skip is held against the time of the reading, not against the clock.
    for (const Measurement& m : values) {
        fixture.live.bean.input(m);
    }
    QCOMPARE(fixture.timer.active(), active);
    // One signal for the start, and none when nothing starts.
    QCOMPARE(changes.size(), active ? 1 : 0);
}

void RangeTimerTest::endThresholdWaitsForMinimumDuration()
{
    LiveFixture fixture({{"name", "Drying"},
                         {"channel", "Bean"},
                         {"endCondition", 1},
                         {"endValue", 300},
                         {"minDuration", 60}});
    // No start condition is given, so the range has been running since the recording began.
    QVERIFY(fixture.timer.active());

    fixture.live.bean.input({10000, 290});
    fixture.live.bean.input({10250, 305});
    QVERIFY2(fixture.timer.active(), "a crossing before the minimum duration is ignored");

    // The value first falls back below 300, so that 301 at 70.25 s is a new crossing. By then more
    // than the 60 s have passed and the range ends.
    fixture.live.bean.input({70000, 295});
    fixture.live.bean.input({70250, 301});
    QVERIFY(!fixture.timer.active());
}

// Start and end notes are both tried with a near miss first: one that differs in capitals and one
// that only begins with the right text.
void RangeTimerTest::notesMustMatchExactly()
{
    LiveFixture fixture({{"name", "Development"},
                         {"channel", "Bean"},
                         {"startCondition", 2},
                         {"startNote", "First Crack"},
                         {"endCondition", 2},
                         {"endNote", "Drop"}});
    QVERIFY(!fixture.timer.active());

    fixture.live.notes.input({100000, QStringLiteral("first crack")});
    QVERIFY(!fixture.timer.active());
    fixture.live.notes.input({110000, QStringLiteral("First Crack")});
    QVERIFY(fixture.timer.active());
    fixture.live.notes.input({120000, QStringLiteral("Drop it")});
    QVERIFY(fixture.timer.active());
    fixture.live.notes.input({130000, QStringLiteral("Drop")});
    QVERIFY(!fixture.timer.active());
    // The notes are 20 s apart, but the duration follows the clock, which has hardly moved, and so
    // reads 0:00. The rate is left out of the comparison.
    QVERIFY(fixture.timer.text().startsWith(QStringLiteral("Development: 0:00/- | ")));
}

void RangeTimerTest::activeRangeEndsWithTheBatch()
{
    LiveFixture fixture({{"name", "Roast"}});
    // Made after the range has started, so the single change counted below is the end.
    QSignalSpy changes(&fixture.timer, &RangeTimer::activeChanged);
    QVERIFY(fixture.timer.active());

    // A range without an end condition is closed by the end of the recording.
    fixture.timer.recordingChanged(false);
    QVERIFY(!fixture.timer.active());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), false);

    // The next batch starts the range anew.
    fixture.timer.recordingChanged(true);
    QVERIFY(fixture.timer.active());
}

void RangeTimerTest::liveDurationFollowsTheClock()
{
    LiveFixture fixture({{"name", "Roast"}, {"showRate", false}});
    QSignalSpy texts(&fixture.timer, &RangeTimer::textChanged);
    // The refresh timer alone brings the text up to the clock.
    fixture.clock.setReference(fixture.clock.reference() - 65000);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.timer.text(), QStringLiteral("Roast: 1:05/-"), 2000);
    // The signal carries the new text, which must be the same as the one a caller reads from the
    // timer.
    QCOMPARE(texts.last().at(0).toString(), fixture.timer.text());
}

// Puts the clock at a chosen reading, as if that much time had passed.
static void setClockAt(Clock& clock, qint64 milliseconds)
{
    // The clock reads its elapsed time less its reference, so this reference makes it read exactly
    // the time asked for.
    clock.setReference(clock.elapsed() - milliseconds);
}

// One step of a scripted batch: at a clock reading (batch start at
// batchStart), a reading of the Bean channel, a note, or a refresh.
struct LiveStep
{
    // Milliseconds since the start of the batch. The same number is used as the time of the
    // reading or note, so clock and batch agree at each step.
    qint64 at = 0;
    enum Kind { Reading, NoteText, Refresh } kind = Refresh;
    double value = 0.0;
    QString text;
};
using Script = QList<LiveStep>;
// Qt can then store a QList of this type in a test data column, which the script column depends
// on.
Q_DECLARE_METATYPE(LiveStep)

static const qint64 batchStart = 1000000;

// Scripted batches without a reference, so the plan side of every text is a dash. The last step of
// each script decides the time at which the text is read.
void RangeTimerTest::liveFiguresAtChosenTimes_data()
{
    QTest::addColumn<QVariantMap>("range");
    QTest::addColumn<QVariantMap>("partnerRange");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("text");

    const Script drying{{240000, LiveStep::Refresh, 0, {}}};
    QTest::newRow("four minutes into a batch-start range")
        << QVariantMap{{"name", "Drying"},
                       {"channel", "Bean"},
                       {"endCondition", 1},
                       {"endValue", 300},
                       {"showRate", false}}
        << QVariantMap{} << drying << QStringLiteral("Drying: 4:00/-");

    // 10 up over 60 s is 5.0 per 30 s.
    const Script rise{{0, LiveStep::Reading, 200, {}},
                      {30000, LiveStep::Reading, 205, {}},
                      {60000, LiveStep::Reading, 210, {}},
                      {60000, LiveStep::Refresh, 0, {}},
                      {60250, LiveStep::Reading, 210, {}}};
    // The readings stay below 300, so the range is still running when the text is compared.
    QTest::newRow("live rate") << QVariantMap{{"name", "Rise"},
                                              {"channel", "Bean"},
                                              {"endCondition", 1},
                                              {"endValue", 300}}
                               << QVariantMap{} << rise << QStringLiteral("Rise: 1:00/- | 5.0/-");

    // Ended at 90 s of a batch now 360 s old: 25 %, still falling.
    const Script share{{0, LiveStep::Reading, 200, {}},
                       {90000, LiveStep::Reading, 310, {}},
                       {360000, LiveStep::Refresh, 0, {}}};
    // The live end is the clock time of the reading that crosses, 90 s. A straight line from 200
    // to 310 would pass 300 at about 81.8 s, but the live side does not interpolate as the plan
    // does.
    QTest::newRow("share keeps falling after the end")
        << QVariantMap{{"name", "Early"}, {"channel", "Bean"}, {"endCondition", 1},
                       {"endValue", 300}, {"showRate", false}, {"showPercent", true}}
        << QVariantMap{} << share << QStringLiteral("Early: 1:30/- | 25.0%/-");

    // Drying ran 120 s; development from 420 s, now 180 s in a 600 s batch:
    // 180 of the 480 s outside drying.
    const Script development{{120000, LiveStep::NoteText, 0, QStringLiteral("Dry End")},
                             {420000, LiveStep::NoteText, 0, QStringLiteral("First Crack")},
                             {600000, LiveStep::Refresh, 0, {}}};
    // Starts with the batch and ends at the note at 120 s, so its live duration stays at 120 s
    // while the main range runs.
    const QVariantMap partner{
        {"name", "Drying"}, {"channel", "Bean"}, {"endCondition", 2}, {"endNote", "Dry End"}};
    QTest::newRow("modified percentage, exclude")
        << QVariantMap{{"name", "Development"}, {"channel", "Bean"},
                       {"startCondition", 2},   {"startNote", "First Crack"},
                       {"showRate", false},     {"showModifiedPercent", true},
                       {"mpMode", 1},           {"mpRange", "partner"}}
        << partner << development << QStringLiteral("Development: 3:00/- | 37.5%/-");

    // Substituting the partner's plan of 0 s (no reference) leaves its live
    // 120 s out as well.
    QTest::newRow("modified percentage, substitute")
        << QVariantMap{{"name", "Development"}, {"channel", "Bean"},
                       {"startCondition", 2},   {"startNote", "First Crack"},
                       {"showRate", false},     {"showModifiedPercent", true},
                       {"mpMode", 0},           {"mpRange", "partner"}}
        << partner << development << QStringLiteral("Development: 3:00/- | 37.5%/-");

    // The partner takes the whole batch so far: nothing is left to share.
    const Script whole{{600000, LiveStep::Refresh, 0, {}}};
    // Neither range has conditions, so each has run for the full 600 s. The divisor is 600 - 600,
    // which gives a dash instead of a division by zero.
    QTest::newRow("modified percentage over nothing")
        << QVariantMap{{"name", "All"},
                       {"showRate", false},
                       {"showModifiedPercent", true},
                       {"mpMode", 1},
                       {"mpRange", "partner"}}
        << QVariantMap{{"name", "Also all"}} << whole << QStringLiteral("All: 10:00/- | -/-");
}

void RangeTimerTest::liveFiguresAtChosenTimes()
{
    QFETCH(QVariantMap, range);
    QFETCH(QVariantMap, partnerRange);
    QFETCH(Script, script);
    QFETCH(QString, text);

    // The partner's settings must exist before the main timer is constructed, because its
    // constructor builds the partner from them. The key is the one that mpRange names in the rows.
    if (!partnerRange.isEmpty()) {
        writeRange(QStringLiteral("partner"), partnerRange);
    }
    ManualClock clock;
    HandBuiltBatch live;
    RangeTimer timer(writeRange(QStringLiteral("k1"), range), false);
    timer.setLiveBatch(&live.batch);
    timer.setClock(&clock);
    // The batch starts at a clock reading well away from zero. Code that took a clock reading for
    // a time within the batch would be off by 1000 s and show it in the text.
    setClockAt(clock, batchStart);
    timer.receiveBatchReset(batchStart);
    timer.recordingChanged(true);

    for (const LiveStep& step : script) {
        // The clock moves before the event is fed in, since the timer looks at the clock while it
        // handles the event.
        setClockAt(clock, batchStart + step.at);
        switch (step.kind) {
        case LiveStep::Reading:
            live.bean.input({step.at, step.value});
            break;
        case LiveStep::NoteText:
            live.notes.input({step.at, step.text});
            break;
        case LiveStep::Refresh:
            // Called by hand, so the result does not depend on when the timer's own refresh
            // happens to fire.
            timer.updateTimer();
            timer.updatePercentage();
            break;
        }
    }
    QCOMPARE(timer.text(), text);
}

void RangeTimerTest::liveAgainstReference()
{
    // Drying from the batch start to 300, which the reference reaches at
    // 270 s: 240 s into the live batch, the whole text compares the two.
    ManualClock clock;
    HandBuiltBatch live;
    HandBuiltBatch reference({{0, 200}, {240000, 280}, {300000, 320}, {900000, 430}});
    RangeTimer timer(writeRange(QStringLiteral("k1"),
                                {{"name", "Drying"},
                                 {"channel", "Bean"},
                                 {"endCondition", 1},
                                 {"endValue", 300},
                                 {"showPercent", true}}),
                     false);
    timer.setReferenceBatch(&reference.batch);
    timer.setLiveBatch(&live.batch);
    timer.setClock(&clock);
    // The plan is finished before the live batch begins, so the text read at the end has both
    // sides.
    settleReferenceFigures();
    setClockAt(clock, batchStart);
    timer.receiveBatchReset(batchStart);
    timer.recordingChanged(true);

    // Rising 15 in the first 90 s, then 20 more by 240 s; the refresh timer
    // brings the range's end up to the clock before each reading.
    for (const Measurement& m : Series{{0, 200}, {90000, 215}, {240000, 235}, {240250, 235}}) {
        setClockAt(clock, batchStart + m.time);
        timer.updateTimer();
        live.bean.input(m);
    }
    // 35 in 240 s is 4.4 per 30 s; the reference 100 in 270 s, 11.1 per 30 s.
    QCOMPARE(timer.text(), QStringLiteral("Drying: 4:00/4:30 | 4.4/11.1 | 100.0%/30.0%"));
    // The readings reach only 235, short of the 300 that would end the range.
    QVERIFY(timer.active());
}

void RangeTimerTest::clearingTheLiveBatchClearsTheLiveFigures()
{
    // A range that ran a minute and rose, ended with the batch: every live
    // figure is non-zero before the clear.
    ManualClock clock;
    HandBuiltBatch live;
    RangeTimer timer(writeRange(QStringLiteral("k1"),
                                {{"name", "Hot"},
                                 {"channel", "Bean"},
                                 {"startCondition", 1},
                                 {"startValue", 300},
                                 {"skip", 0},
                                 {"showPercent", true}}),
                     false);
    timer.setLiveBatch(&live.batch);
    timer.setClock(&clock);
    setClockAt(clock, batchStart);
    timer.receiveBatchReset(batchStart);
    timer.recordingChanged(true);
    // The range starts at 60.25 s, when the reading goes from 290 to 310, and the clock is left at
    // 120.25 s.
    for (const Measurement& m : Series{{60000, 290}, {60250, 310}, {120000, 330}, {120250, 340}}) {
        setClockAt(clock, batchStart + m.time);
        timer.updateTimer();
        live.bean.input(m);
    }
    timer.recordingChanged(false);
    QVERIFY(!timer.active());
    // From 60.25 s to the end of the recording at 120.25 s is exactly 60000 ms.
    QCOMPARE(timer.liveDurationMs(), qint64(60000));
    // 20 in 60 s is 10 per 30 s; 60 s of a batch 120.25 s old.
    QCOMPARE(timer.text(), QStringLiteral("Hot: 1:00/- | 10.0/- | 49.9%/-"));

    QSignalSpy texts(&timer, &RangeTimer::textChanged);
    // The timer has to react to the batch's own signal; nothing is called on the timer, and no
    // events are processed in between.
    live.batch.clear();
    QCOMPARE(timer.liveDurationMs(), qint64(0));
    QCOMPARE(timer.text(), QStringLiteral("Hot: 0:00/- | 0.0/- | 0.0%/-"));
    // Duration, rate and share all go back to zero, but the listeners are told once, with the
    // finished text.
    QCOMPARE(texts.size(), 1);
}

void RangeTimerTest::partnerFollowsItsOwnChannel()
{
    // The partner watches "Bean", the main range "Exhaust": the main range's
    // readings must not start the partner.
    writeRange(QStringLiteral("dry"),
               {{"name", "Drying"},
                {"channel", "Bean"},
                {"startCondition", 1},
                {"startValue", 300},
                {"skip", 0}});
    LiveFixture fixture({{"name", "Exhaust"},
                         {"channel", "Exhaust"},
                         {"startCondition", 1},
                         {"startValue", 300},
                         {"skip", 0},
                         {"showRate", false},
                         {"showModifiedPercent", true},
                         {"mpMode", 1},
                         {"mpRange", "dry"}});
    ValueColumn exhaust(QStringLiteral("Exhaust"));
    // The fixture's batch has no "Exhaust" column, so a second batch is put together from the
    // fixture's columns and one more. The columns keep their own signals, so input on them still
    // reaches the timer.
    Batch live;
    live.addColumn(&fixture.live.bean);
    live.addColumn(&exhaust);
    live.addColumn(&fixture.live.notes);
    // Replaces the live batch while the recording is already running; both the main range and its
    // partner have to pick up their channels from the new one.
    fixture.timer.setLiveBatch(&live);
    // The partner is a QObject child of the timer that built it, which gives the test a way to
    // reach it.
    auto* partner = fixture.timer.findChild<RangeTimer*>();
    QVERIFY(partner);

    exhaust.input({1000, 290});
    exhaust.input({1250, 310});
    QVERIFY(fixture.timer.active());
    QVERIFY(!partner->active());

    // The same pair of values on the partner's channel does start it, which shows that the check
    // before was not passed by a partner that follows nothing.
    fixture.live.bean.input({2000, 290});
    fixture.live.bean.input({2250, 310});
    QVERIFY(partner->active());
}

void RangeTimerTest::partnerIsBuiltFromTheSameRoaster()
{
    // Written before the main range is constructed. The main range refers to it as "dry" only; the
    // path of the roaster comes from the group given to the constructor.
    writeRange(QStringLiteral("dry"),
               {{"name", "Drying"}, {"channel", "Bean"}, {"endCondition", 1}, {"endValue", 300}});
    const QString group = writeRange(QStringLiteral("dev"),
                                     {{"name", "Development"},
                                      {"channel", "Bean"},
                                      {"startCondition", 1},
                                      {"startValue", 300},
                                      {"skip", 0},
                                      {"showRate", false},
                                      {"showModifiedPercent", true},
                                      {"mpMode", 1},
                                      {"mpRange", "dry"}});
    RangeTimer timer(group, false);
    auto* partner = timer.findChild<RangeTimer*>();
    QVERIFY(partner);
    // The partner's own settings name no partner, so the chain stops after one level.
    QVERIFY(!partner->findChild<RangeTimer*>());

    // Reference: drying 0 to 270 s, development 270 s to the end at 900 s;
    // the share leaves drying out: 630 / (900 - 270).
    HandBuiltBatch profile({{0, 200}, {240000, 280}, {300000, 320}, {900000, 430}});
    // Only the main timer is given the reference; it has to pass it on, or the partner's plan
    // below would stay empty.
    timer.setReferenceBatch(&profile.batch);
    settleReferenceFigures();
    QCOMPARE(partner->planDurationMs(), qint64(270000));
    QCOMPARE(timer.planDurationMs(), qint64(630000));
    // The plan share is 630 of the 630 s left beside drying, or 100.0 %. With no live batch the
    // live side stays at 0.0%.
    QCOMPARE(timer.text(), QStringLiteral("Development: 0:00/10:30 | 0.0%/100.0%"));
}

MARVOK_TEST_MAIN(RangeTimerTest)
#include "tst_rangetimer.moc"
