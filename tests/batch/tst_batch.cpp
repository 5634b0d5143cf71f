/*
 * Pins down how a batch and its value and note columns answer lookups by time, search for a rising
 * threshold and announce changes. Data enters through a column's input(); the batch reacts to its
 * columns, adds its own offset to the times it reports and emits signals of its own. A column's
 * times stay untranslated, in milliseconds from the start. The signal tests record both sides in
 * one log and compare the whole sequence, so an extra, missing or reordered signal fails them. The
 * batch does not own its columns, which is why the tests keep them as locals.
 */
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringList>

#include <cmath>
#include <memory>

namespace {
// Records the signals of a batch and of its columns as text, in the order
// they arrive, so that tests can state whole sequences.
class SignalLog : public QObject
{
public:
    // Entries are written while the signal is being emitted, so their order is the order of
    // emission. Only what happens after this call is recorded.
    void watch(Batch* batch)
    {
        connect(batch, &Batch::maxTimeChanged, this,
                [this](qlonglong t) { add(QStringLiteral("maxTime %1").arg(t)); });
        connect(batch, &Batch::untranslatedMaxTimeChanged, this,
                [this](qlonglong t) { add(QStringLiteral("untranslatedMaxTime %1").arg(t)); });
        connect(batch, &Batch::noteTimesChanged, this, [this](const QList<qint64>& times) {
            QStringList parts;
            for (qint64 t : times) {
                parts.append(QString::number(t));
            }
            // Without notes this gives "noteTimes " with a trailing space, as the expected lists
            // below spell it.
            add(QStringLiteral("noteTimes %1").arg(parts.join(QLatin1Char(','))));
        });
        connect(batch, &Batch::columnsChanged, this,
                [this](int n) { add(QStringLiteral("columns %1").arg(n)); });
        connect(batch, &Batch::newTimeWithIndex, this,
                [this](qlonglong t, int i) { add(QStringLiteral("newTime %1 %2").arg(t).arg(i)); });
        connect(batch, &Batch::batchLoaded, this, [this] { add(QStringLiteral("batchLoaded")); });
        connect(batch, &Batch::cleared, this, [this] { add(QStringLiteral("cleared")); });
    }

    // Logs the signals common to all columns, then by actual class those for measurements or
    // notes. Qt calls slots in the order they were connected, so watching a column before adding
    // it to a batch puts the column's entry ahead of the batch's reaction to the same signal.
    void watch(BatchColumn* column)
    {
        connect(column, &BatchColumn::maxTimeChanged, this,
                [this](qlonglong t) { add(QStringLiteral("column maxTime %1").arg(t)); });
        connect(column, &BatchColumn::notesChanged, this, [this](const QList<Note>& notes) {
            add(QStringLiteral("column notes %1").arg(notes.size()));
        });
        connect(column, &BatchColumn::columnIndexChanged, this,
                [this](int i) { add(QStringLiteral("column index %1").arg(i)); });
        if (auto* values = qobject_cast<ValueColumn*>(column)) {
            connect(values, &ValueColumn::measurementReceived, this, [this](Measurement m) {
                add(QStringLiteral("measurement %1 %2").arg(m.time).arg(m.value));
            });
        }
        if (auto* notes = qobject_cast<NoteColumn*>(column)) {
            connect(notes, &NoteColumn::noteReceived, this, [this](const Note& n) {
                add(QStringLiteral("note %1 %2").arg(n.time).arg(n.text));
            });
        }
    }

    // Hands out the entries and empties the log, so each check sees only what came since the last
    // one. Tests also call it without using the result, to drop the signals of their setup.
    QStringList take()
    {
        QStringList taken = m_entries;
        m_entries.clear();
        return taken;
    }

private:
    void add(const QString& entry) { m_entries.append(entry); }

    QStringList m_entries;
};

void feed(ValueColumn& column, const QList<Measurement>& measurements)
{
    for (const Measurement& m : measurements) {
        column.input(m);
    }
}

// The rising-threshold search as its definition reads: one millisecond per
// step, each value taken from value().
qint64 steppedRisingThreshold(const ValueColumn& column, double threshold, qint64 time)
{
    double previous = column.value(time).toDouble();
    for (;;) {
        // Checked before each step, so a start at or past the end gives the end of the column, the
        // same answer as for a threshold that is never reached.
        if (time >= column.maxTime()) {
            return column.maxTime();
        }
        ++time;
        const double current = column.value(time).toDouble();
        // Needs a value below the threshold followed by one at or above it. A series that is above
        // it from the start therefore never counts as rising to it.
        if (previous < threshold && threshold <= current) {
            return time;
        }
        previous = current;
    }
}
}

class BatchTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyBatch();
    void valueColumnInterpolation_data();
    void valueColumnInterpolation();
    void batchValueBounds_data();
    void batchValueBounds();
    void columnLookup();
    void notes();
    void findRisingThreshold_data();
    void findRisingThreshold();
    void findRisingThresholdSteppedAnswer();
    void findRisingThresholdOnALongProfile();
    void addColumnSignalOrder();
    void valueInputSignalOrder();
    void noteInputSignalOrder();
    void importModeIsSilentUntilItEnds();
    void clearKeepsColumns();
    void translate();
    void columnSettersEmitOnChangeOnly();
    void loadWithoutDeviceRemovesColumns();
};

void BatchTest::emptyBatch()
{
    Batch batch;
    // With no columns the batch is 0 ms long, so its translated end is the offset itself, while
    // the untranslated end stays 0.
    batch.translate(4000);
    QCOMPARE(batch.columns(), 0);
    QCOMPARE(batch.maxTime(), qint64(4000));
    QCOMPARE(batch.untranslatedMaxTime(), qint64(0));
    // With no columns, 0 is as much out of range as -1 and 1. Each accessor must answer with its
    // default: an invalid value, null, no series type, or black.
    for (int index : {-1, 0, 1}) {
        QVERIFY(!batch.value(4000, index).isValid());
        QVERIFY(!batch.untranslatedValue(0, index).isValid());
        QVERIFY(batch.getColumn(index) == nullptr);
        QVERIFY(batch.columnName(index).isNull());
        QCOMPARE(batch.columnType(index), Series_None);
        QCOMPARE(batch.color(index), QColor(Qt::black));
    }
}

void BatchTest::valueColumnInterpolation_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("before first") << qint64(999) << QVariant();
    QTest::newRow("first") << qint64(1000) << QVariant(300.0);
    QTest::newRow("between") << qint64(1500) << QVariant(305.0);
    // A quarter of the way from 300 to 310: 300 + 10 * 0.25 = 302.5.
    QTest::newRow("quarter") << qint64(1250) << QVariant(302.5);
    QTest::newRow("last") << qint64(2000) << QVariant(310.0);
    // Values are not extended past the last measurement, not even by one millisecond.
    QTest::newRow("after last") << qint64(2001) << QVariant();
    QTest::newRow("second segment") << qint64(2500) << QVariant();
}

void BatchTest::valueColumnInterpolation()
{
    QFETCH(qint64, time);
    QFETCH(QVariant, expected);

    ValueColumn column(QStringLiteral("BT"));
    feed(column, {{1000, 300}, {2000, 310}});
    const QVariant actual = column.value(time);
    QCOMPARE(actual.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(actual.toDouble(), expected.toDouble());
    }
}

void BatchTest::batchValueBounds_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("untranslated between") << qint64(0) << qint64(1500) << 0 << QVariant(305.0);
    // The offset is taken off before the lookup: 6500 - 5000 = 1500, halfway between the two
    // measurements.
    QTest::newRow("translated between") << qint64(5000) << qint64(6500) << 0 << QVariant(305.0);
    // Gives -1 in column time, before the batch begins.
    QTest::newRow("before offset") << qint64(5000) << qint64(4999) << 0 << QVariant();
    // Gives 3000 in column time, which is the end of the batch, but the value column stopped at
    // 2000 and has nothing to say there.
    QTest::newRow("at batch end") << qint64(5000) << qint64(8000) << 0 << QVariant();
    QTest::newRow("past batch end") << qint64(5000) << qint64(8001) << 0 << QVariant();
    // A negative offset moves the batch earlier: 500 + 1000 = 1500 in column time.
    QTest::newRow("negative offset") << qint64(-1000) << qint64(500) << 0 << QVariant(305.0);
    // One past the last of the two columns.
    QTest::newRow("bad index") << qint64(0) << qint64(1500) << 2 << QVariant();
    QTest::newRow("negative index") << qint64(0) << qint64(1500) << -1 << QVariant();
    // The bound is the batch's end, not the column's: the note column
    // reaches 3000 ms, so the shorter value column answers for itself.
    QTest::newRow("note at batch end")
        << qint64(0) << qint64(3000) << 1 << QVariant(QStringLiteral("Drop"));
    // Notes are not interpolated: one millisecond before the note there is nothing.
    QTest::newRow("between notes") << qint64(0) << qint64(2999) << 1 << QVariant();
}

void BatchTest::batchValueBounds()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, time);
    QFETCH(int, index);
    QFETCH(QVariant, expected);

    Batch batch;
    ValueColumn values(QStringLiteral("BT"));
    NoteColumn notes(QStringLiteral("Note"));
    batch.addColumn(&values);
    batch.addColumn(&notes);
    feed(values, {{1000, 300}, {2000, 310}});
    notes.input(Note{3000, QStringLiteral("Drop")});
    batch.translate(offset);

    const QVariant actual = batch.value(time, index);
    QCOMPARE(actual, expected);
    // Untranslated access is the same lookup without the offset.
    QCOMPARE(batch.untranslatedValue(time - offset, index), expected);
    // The end moves with the offset, so -1000 gives 2000, while the untranslated end stays at
    // 3000.
    QCOMPARE(batch.maxTime(), 3000 + offset);
    QCOMPARE(batch.untranslatedMaxTime(), qint64(3000));
}

void BatchTest::columnLookup()
{
    Batch batch;
    ValueColumn first(QStringLiteral("BT"));
    ValueColumn second(QStringLiteral("BT"));
    NoteColumn notes(QStringLiteral("Note"));
    second.setType(Series_Control);
    // The element type is spelled out because the three pointers are of different classes and a
    // bare list would have no common type.
    for (BatchColumn* column : std::initializer_list<BatchColumn*>{&first, &second, &notes}) {
        batch.addColumn(column);
    }
    // Two columns are named "BT" and the one added first wins. Names are case-sensitive, as the
    // next check shows.
    QCOMPARE(batch.getColumn(QStringLiteral("BT")), &first);
    QCOMPARE(batch.getColumn(QStringLiteral("bt")), nullptr);
    QCOMPARE(batch.getColumn(2), &notes);
    QCOMPARE(second.columnIndex(), 1);
    QCOMPARE(batch.columnType(1), Series_Control);
    // A note column has this type without being told, unlike the second value column, whose type
    // was set above.
    QCOMPARE(batch.columnType(2), Series_Annotation);
    QCOMPARE(batch.columnName(2), QStringLiteral("Note"));
    batch.setColor(QColor(Qt::red), 0);
    // There is no column 7; the call must be ignored and leave the other colours as they were.
    batch.setColor(QColor(Qt::red), 7);
    QCOMPARE(batch.color(0), QColor(Qt::red));
    QCOMPARE(batch.color(1), QColor(Qt::black));
}

void BatchTest::notes()
{
    Batch batch;
    NoteColumn first(QStringLiteral("Note"));
    NoteColumn second(QStringLiteral("Buttons"));
    batch.addColumn(&first);
    batch.addColumn(&second);

    first.input(Note{5000, QStringLiteral("Typo")});
    // A second note at the same time replaces the first, so the four inputs to this column leave
    // three notes.
    first.input(Note{5000, QStringLiteral("Charge")});
    first.input(Note{10000, QStringLiteral("Fan")});
    first.input(Note{12000, QStringLiteral("Fan")});
    second.input(Note{10000, QStringLiteral("Gas")});
    second.input(Note{14000, QStringLiteral("End")});

    QCOMPARE(first.notes().size(), 3);
    QCOMPARE(first.notes().constFirst().text, QStringLiteral("Charge"));
    QCOMPARE(first.value(5000), QVariant(QStringLiteral("Charge")));
    QVERIFY(!first.value(5001).isValid());
    QVERIFY(!first.value(11000).isValid());
    QCOMPARE(first.maxTime(), qint64(12000));

    QCOMPARE(first.findNote(QStringLiteral("Fan"), 0), qint64(10000));
    // Starting one past the previous hit finds the next note with the same text, and -1 means
    // there is none left.
    QCOMPARE(first.findNote(QStringLiteral("Fan"), 10001), qint64(12000));
    QCOMPARE(first.findNote(QStringLiteral("Fan"), 12001), qint64(-1));
    QCOMPARE(second.findNote(QStringLiteral("End"), 0), qint64(14000));
    QCOMPARE(second.findNote(QStringLiteral("end"), 0), qint64(-1));

    // Times of both note columns merged in ascending order. Both have a note at 10000, which is
    // listed once.
    const QList<qint64> untranslated{5000, 10000, 12000, 14000};
    QCOMPARE(batch.untranslatedNoteTimes(), untranslated);
    QCOMPARE(batch.noteTimes(), untranslated);
    batch.translate(5000);
    QCOMPARE(batch.noteTimes(), (QList<qint64>{10000, 15000, 17000, 19000}));
    QCOMPARE(batch.untranslatedNoteTimes(), untranslated);
}

void BatchTest::findRisingThreshold_data()
{
    QTest::addColumn<QList<Measurement>>("series");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("expected");

    const QList<Measurement> passing{{0, 250}, {1000, 299}, {2000, 309}, {3000, 320}};
    // From 299 to 309 in 1000 ms is 0.01 per millisecond, so 300 is reached 100 ms after the
    // second point.
    QTest::newRow("crossing interpolated") << passing << 300.0 << qint64(0) << qint64(1100);
    // Meeting the threshold exactly counts as reaching it.
    QTest::newRow("exactly on a point") << passing << 309.0 << qint64(0) << qint64(2000);
    // At 1200 the series is already at 301 and never drops below 300 again, so there is no
    // crossing left and the end is returned.
    QTest::newRow("start after crossing") << passing << 300.0 << qint64(1200) << qint64(3000);
    QTest::newRow("never reached") << passing << 400.0 << qint64(0) << qint64(3000);
    // The answer is the end of the column, not the later start time.
    QTest::newRow("start past end") << passing << 300.0 << qint64(5000) << qint64(3000);

    const QList<Measurement> above{{0, 350}, {1000, 360}, {2000, 370}};
    QTest::newRow("always above") << above << 300.0 << qint64(0) << qint64(2000);

    // Before the first measurement values count as 0, so a late first point
    // already above the threshold is where the series "rises" to it.
    const QList<Measurement> late{{4000, 350}, {5000, 360}};
    QTest::newRow("late first point") << late << 300.0 << qint64(0) << qint64(4000);
    // Same answer from fifty million milliseconds earlier.
    QTest::newRow("far before first point") << late << 300.0 << qint64(-50000000) << qint64(4000);
    // An empty column ends at 0, so 0 is the answer.
    QTest::newRow("empty column") << QList<Measurement>() << 300.0 << qint64(0) << qint64(0);
}

void BatchTest::findRisingThreshold()
{
    QFETCH(QList<Measurement>, series);
    QFETCH(double, threshold);
    QFETCH(qint64, start);
    QFETCH(qint64, expected);

    ValueColumn column(QStringLiteral("BT"));
    feed(column, series);
    QCOMPARE(column.findRisingThreshold(threshold, start), expected);
}

// Compares the column's search with steppedRisingThreshold on 100 generated series. The seed is
// fixed, so a failure comes back on every run.
void BatchTest::findRisingThresholdSteppedAnswer()
{
    // Series of every shape a roast gives and some it does not: rising,
    // falling and flat stretches, repeated times, long gaps, steps, huge
    // numbers; searched from before, inside and past them.
    QRandomGenerator random(20261219);
    for (int round = 0; round < 100; ++round) {
        ValueColumn column(QStringLiteral("BT"));
        qint64 t = random.bounded(3) == 0 ? 0 : random.bounded(1000);
        double v = 250.0 + random.bounded(100.0);
        // Between 0 and 11 points, so empty and single-point columns occur too.
        const int count = random.bounded(12);
        for (int i = 0; i < count; ++i) {
            column.input(Measurement{t, v});
            // About one step in four is 0 or 1 ms, which gives repeated and adjacent times; the
            // others are 1 to 500 ms.
            t += random.bounded(4) == 0 ? random.bounded(2) : 1 + random.bounded(500);
            // Equal chances of staying flat, flipping the sign or jumping to a huge value. The
            // other half of the cases drift by -25 to just under 35, so the series tends to rise.
            switch (random.bounded(6)) {
            case 0:
                break;
            case 1:
                v = -v;
                break;
            case 2:
                v = 1e300 * (random.bounded(2) ? 1 : -1);
                break;
            default:
                v += random.bounded(60.0) - 25.0;
            }
        }
        // Thresholds on, just above and between the values, and far off.
        QList<double> thresholds{300.0, 0.0, -1.0, 1e300};
        // Read back from the column instead of collected while feeding, so the thresholds come
        // from what the column really holds.
        const QList<Measurement> values = column.measurements();
        for (int i = 0; i < 6 && !values.isEmpty(); ++i) {
            const double on = values.at(random.bounded(int(values.size()))).value;
            // Odd rounds take the value itself, which that measurement reaches. Even rounds take
            // the next larger double, which it just misses.
            thresholds.append(i % 2 ? on : std::nextafter(on, 1e308));
        }
        if (values.size() >= 2) {
            thresholds.append((values.at(0).value + values.at(1).value) / 2.0);
        }
        for (double threshold : std::as_const(thresholds)) {
            // Starts before the data, at 0, somewhere up to t, and past the last point. The + 1
            // lets t itself be drawn and keeps the bound above zero when t is 0.
            for (qint64 start : {qint64(-1000), qint64(0), qint64(random.bounded(t + 1)), t + 10}) {
                // Must agree to the millisecond, so a calculated answer also has to match the
                // rounding of the interpolated values.
                QCOMPARE(column.findRisingThreshold(threshold, start),
                         steppedRisingThreshold(column, threshold, start));
            }
        }
    }
}

void BatchTest::findRisingThresholdOnALongProfile()
{
    // A day-long stretch between two measurements (its cost is measured in
    // bench_roastlog): the answer is where stepping would arrive, which is
    // checked by stepping only over the last part, below the threshold.
    ValueColumn column(QStringLiteral("BT"));
    feed(column, {{0, 200}, {86400000, 290}});
    // The profile ends at 290, below 300, so the end is the answer.
    QCOMPARE(column.findRisingThreshold(300, 0), qint64(86400000));
    // The last 0.001 of a rise of 90 in 86400000 ms takes about 960 ms, so the crossing lies
    // roughly one second before the end.
    const qint64 crossing = column.findRisingThreshold(289.999, 0);
    // Makes the shortcut valid: the value is still below the threshold here, and on a steady rise
    // no crossing can lie earlier. Only the last 10000 ms then need stepping.
    QVERIFY(column.value(86390000).toDouble() < 289.999);
    QCOMPARE(crossing, steppedRisingThreshold(column, 289.999, 86390000));
    // Rules out the end of the column, which both searches would also return if neither found a
    // crossing.
    QVERIFY(crossing > 86390000 && crossing < 86400000);
}

void BatchTest::addColumnSignalOrder()
{
    Batch batch;
    ValueColumn values(QStringLiteral("BT"));
    // Fed before the log is attached, so the expected list shows only what adding a column that
    // already has data brings.
    feed(values, {{0, 300}, {2500, 325}});
    SignalLog log;
    log.watch(&batch);
    log.watch(&values);

    // The column learns its index before the batch announces anything. The end times come both
    // before and after the column count, the second time unchanged, and that repeat is part of the
    // expected order.
    batch.addColumn(&values);
    QCOMPARE(log.take(),
             (QStringList{
                 QStringLiteral("column index 0"),
                 QStringLiteral("noteTimes "),
                 QStringLiteral("maxTime 2500"),
                 QStringLiteral("untranslatedMaxTime 2500"),
                 QStringLiteral("columns 1"),
                 QStringLiteral("maxTime 2500"),
                 QStringLiteral("untranslatedMaxTime 2500"),
             }));
}

void BatchTest::valueInputSignalOrder()
{
    Batch batch;
    ValueColumn first(QStringLiteral("BT"));
    ValueColumn second(QStringLiteral("ET"));
    SignalLog log;
    // Watched before it is added, so that the log hears of a change in the column ahead of the
    // batch.
    log.watch(&second);
    batch.addColumn(&first);
    batch.addColumn(&second);
    batch.translate(1000);
    log.watch(&batch);
    log.take();
    QSignalSpy received(&second, &ValueColumn::measurementReceived);

    // The column reports its own time, 1500, while the batch reports 1500 + 1000 = 2500 with index
    // 1. The new end is announced before newTimeWithIndex, so a listener to that signal already
    // knows the batch reaches that far.
    second.input(Measurement{1500, 400.5});
    QCOMPARE(log.take(),
             (QStringList{
                 QStringLiteral("column maxTime 1500"),
                 QStringLiteral("maxTime 2500"),
                 QStringLiteral("untranslatedMaxTime 1500"),
                 QStringLiteral("newTime 2500 1"),
                 QStringLiteral("measurement 1500 400.5"),
             }));
    QCOMPARE(received.size(), 1);
    // Shows that the measurement survives being carried as a signal argument in a QVariant.
    QCOMPARE(received.at(0).at(0).value<Measurement>().value, 400.5);
}

void BatchTest::noteInputSignalOrder()
{
    Batch batch;
    NoteColumn notes(QStringLiteral("Note"));
    SignalLog log;
    log.watch(&notes);
    batch.addColumn(&notes);
    log.watch(&batch);
    log.take();

    // A note brings the batch's end times twice: after the column's own end has moved and again
    // after the note times. Both come before the new time and the note itself.
    notes.input(Note{2000, QStringLiteral("Charge")});
    QCOMPARE(log.take(),
             (QStringList{
                 QStringLiteral("column maxTime 2000"),
                 QStringLiteral("maxTime 2000"),
                 QStringLiteral("untranslatedMaxTime 2000"),
                 QStringLiteral("column notes 1"),
                 QStringLiteral("noteTimes 2000"),
                 QStringLiteral("maxTime 2000"),
                 QStringLiteral("untranslatedMaxTime 2000"),
                 QStringLiteral("newTime 2000 0"),
                 QStringLiteral("note 2000 Charge"),
             }));
}

void BatchTest::importModeIsSilentUntilItEnds()
{
    Batch batch;
    ValueColumn values(QStringLiteral("BT"));
    NoteColumn notes(QStringLiteral("Note"));
    SignalLog log;
    log.watch(&values);
    log.watch(&notes);
    batch.addColumn(&values);
    batch.addColumn(&notes);
    log.watch(&batch);
    log.take();
    QSignalSpy importing(&values, &BatchColumn::importingChanged);

    values.beginImport();
    notes.beginImport();
    // Starting an import again does not nest: one endImport() below is enough to end it.
    values.beginImport();
    feed(values, {{0, 1}, {1000, 2}});
    notes.input(Note{500, QStringLiteral("A")});
    QCOMPARE(log.take(), QStringList());
    QVERIFY(values.importing());

    values.endImport();
    notes.endImport();
    // Both calls to beginImport() and the single endImport() each emit the signal, and the last
    // one carries false.
    QCOMPARE(importing.size(), 3);
    QCOMPARE(importing.at(2).at(0).toBool(), false);
    // Only the end result is announced, with no entry for a single measurement or note. When the
    // notes finish, their column ends at 500 but the batch stays at 1000, the end of its longest
    // column.
    QCOMPARE(log.take(),
             (QStringList{
                 QStringLiteral("column maxTime 1000"),
                 QStringLiteral("maxTime 1000"),
                 QStringLiteral("untranslatedMaxTime 1000"),
                 QStringLiteral("column maxTime 500"),
                 QStringLiteral("maxTime 1000"),
                 QStringLiteral("untranslatedMaxTime 1000"),
                 QStringLiteral("column notes 1"),
                 QStringLiteral("noteTimes 500"),
                 QStringLiteral("maxTime 1000"),
                 QStringLiteral("untranslatedMaxTime 1000"),
             }));
}

void BatchTest::clearKeepsColumns()
{
    Batch batch;
    ValueColumn values(QStringLiteral("BT"));
    NoteColumn notes(QStringLiteral("Note"));
    values.setType(Series_Control);
    SignalLog log;
    log.watch(&values);
    log.watch(&notes);
    batch.addColumn(&values);
    batch.addColumn(&notes);
    batch.setColor(QColor(Qt::blue), 0);
    batch.translate(700);
    feed(values, {{0, 1}, {1000, 2}});
    notes.input(Note{500, QStringLiteral("A")});
    log.watch(&batch);
    log.take();

    // Columns are emptied one after the other. After the first, the note at 500 still sets the
    // end, 500 + 700 = 1200; after the second only the offset of 700 remains. The cleared signal
    // comes last, when everything is empty.
    batch.clear();
    QCOMPARE(log.take(),
             (QStringList{
                 QStringLiteral("column maxTime 0"),
                 QStringLiteral("maxTime 1200"),
                 QStringLiteral("untranslatedMaxTime 500"),
                 QStringLiteral("column maxTime 0"),
                 QStringLiteral("maxTime 700"),
                 QStringLiteral("untranslatedMaxTime 0"),
                 QStringLiteral("column notes 0"),
                 QStringLiteral("noteTimes "),
                 QStringLiteral("maxTime 700"),
                 QStringLiteral("untranslatedMaxTime 0"),
                 QStringLiteral("maxTime 700"),
                 QStringLiteral("untranslatedMaxTime 0"),
                 QStringLiteral("batchLoaded"),
                 QStringLiteral("cleared"),
             }));
    // Columns, their types and colours and the offset survive; only measurements and notes are
    // gone.
    QCOMPARE(batch.columns(), 2);
    QCOMPARE(batch.columnType(0), Series_Control);
    QCOMPARE(batch.color(0), QColor(Qt::blue));
    QCOMPARE(batch.offset(), qint64(700));
    QVERIFY(!values.value(0).isValid());
    QVERIFY(notes.notes().isEmpty());
}

void BatchTest::translate()
{
    Batch batch;
    NoteColumn notes(QStringLiteral("Note"));
    batch.addColumn(&notes);
    notes.input(Note{1000, QStringLiteral("A")});
    SignalLog log;
    log.watch(&batch);

    // The offset is already 0, so nothing is announced.
    batch.translate(0);
    QCOMPARE(log.take(), QStringList());

    batch.translate(30000);
    QCOMPARE(log.take(),
             (QStringList{
                 QStringLiteral("maxTime 31000"),
                 QStringLiteral("untranslatedMaxTime 1000"),
                 QStringLiteral("noteTimes 31000"),
                 QStringLiteral("maxTime 31000"),
                 QStringLiteral("untranslatedMaxTime 1000"),
             }));
    // translate() sets the offset and does not add to it: the same value again changes nothing,
    // where adding would move the end to 61000.
    batch.translate(30000);
    QCOMPARE(log.take(), QStringList());
    // The column still finds its note at 1000; only access through the batch is shifted, to 31000.
    QCOMPARE(notes.value(1000), QVariant(QStringLiteral("A")));
    QCOMPARE(batch.value(31000, 0), QVariant(QStringLiteral("A")));
}

void BatchTest::columnSettersEmitOnChangeOnly()
{
    ValueColumn column(QStringLiteral("BT"));
    QSignalSpy names(&column, &BatchColumn::nameChanged);
    QSignalSpy indexes(&column, &BatchColumn::columnIndexChanged);
    QSignalSpy colors(&column, &BatchColumn::colorChanged);

    // These are the values of a column that is in no batch. Setting the same ones again must stay
    // silent.
    QCOMPARE(column.columnIndex(), -1);
    QCOMPARE(column.color(), QColor(Qt::black));
    column.setName(QStringLiteral("BT"));
    column.setColumnIndex(-1);
    column.setColor(QColor(Qt::black));
    QCOMPARE(names.size() + indexes.size() + colors.size(), 0);

    column.setName(QStringLiteral("ET"));
    column.setColumnIndex(3);
    column.setColor(QColor(Qt::green));
    QCOMPARE(names.size(), 1);
    QCOMPARE(names.at(0).at(0).toString(), QStringLiteral("ET"));
    QCOMPARE(indexes.at(0).at(0).toInt(), 3);
    QCOMPARE(colors.at(0).at(0).value<QColor>(), QColor(Qt::green));

    // The property system sees the same values.
    QCOMPARE(column.property("name").toString(), QStringLiteral("ET"));
    QCOMPARE(column.property("columnIndex").toInt(), 3);
    // True only if the property is declared and writable. The write goes through the change check
    // and so gives the second colour signal.
    QVERIFY(column.setProperty("color", QColor(Qt::red)));
    QCOMPARE(colors.size(), 2);
}

void BatchTest::loadWithoutDeviceRemovesColumns()
{
    Batch batch;
    // Owned by the test; the batch gets only the plain pointer and must not delete it.
    auto values = std::make_unique<ValueColumn>(QStringLiteral("BT"));
    batch.addColumn(values.get());
    values->input(Measurement{1000, 300});
    SignalLog log;
    log.watch(&batch);

    // No device has been set, so there is nothing to load: the columns are emptied and removed,
    // and the count of 0 is the last thing announced.
    batch.loadBatch();
    QCOMPARE(batch.columns(), 0);
    QVERIFY(!values->value(1000).isValid());
    QVERIFY(log.take().endsWith(QStringLiteral("columns 0")));
    // The removed column is the roaster's: it is not deleted.
    QCOMPARE(values->name(), QStringLiteral("BT"));
}

MARVOK_TEST_MAIN(BatchTest)
#include "tst_batch.moc"
