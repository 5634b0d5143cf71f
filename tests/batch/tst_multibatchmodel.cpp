/*
 * Checks a table model that shows a live batch and a reference batch side by side, one row per
 * time. The tests add batches to a model, then feed readings and notes into the batches' columns
 * or shift a batch, so that rows, cells, highlight and signals change while the model follows. Two
 * oracles catch errors in that following: a second model built from the batches as they now stand,
 * and a Mirror that re-reads only the cells the model's signals name. The random tests use fixed
 * seeds, so a failing step comes back on the next run. Times are in milliseconds throughout.
 */
#include "support/TestMain.h"

#include "batch/Batch.h"
#include "batch/MultiBatchModel.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <memory>

using TimeList = QList<qint64>;

namespace {

// A batch as the roaster builds it: a temperature, a rate and a control
// column, then the note column. Its columns live as long as it does.
class TestBatch
{
public:
    TestBatch()
    {
        // As a QObject parent, the batch deletes the four columns in its destructor; the raw
        // pointers here are never deleted by hand.
        temperature->setParent(&batch);
        rate->setParent(&batch);
        control->setParent(&batch);
        notes->setParent(&batch);
        // The types decide how a unit change treats the values: celsiusDisplay expects the rate to
        // be scaled without the 32 degree offset and the control value to stay as it is.
        rate->setType(Series_RelativeTemperature);
        control->setType(Series_Control);
        // The order of these calls is the order of the table's columns, which the tests address by
        // number: after the time in column 0 come 1 to 3 for the values and 4 for the note. A
        // second batch takes 5 to 8.
        batch.addColumn(temperature);
        batch.addColumn(rate);
        batch.addColumn(control);
        batch.addColumn(notes);
    }

    // Readings every second from `from` and one at exactly `to`.
    void record(qint64 from, qint64 to)
    {
        // Stopping short of `to` keeps the last reading from being entered twice when it falls on
        // a whole step. record(0, 3200) gives 0, 1000, 2000, 3000 and 3200; record(0, 0) gives one
        // reading.
        for (qint64 t = from; t < to; t += 1000)
            input(t);
        input(to);
    }

    void input(qint64 t)
    {
        // The temperature encodes its time, so a test can tell which reading a cell shows: 30000
        // ms gives 200 + 30 = 230. Rate and control are constant.
        temperature->input(Measurement{t, 200.0 + t / 1000.0});
        rate->input(Measurement{t, 10.0});
        control->input(Measurement{t, 50.0});
    }

    Batch batch;
    ValueColumn* temperature = new ValueColumn(QStringLiteral("Bean"));
    ValueColumn* rate = new ValueColumn(QStringLiteral("Rate"));
    ValueColumn* control = new ValueColumn(QStringLiteral("Gas"));
    NoteColumn* notes = new NoteColumn(QStringLiteral("Note"));
};

TimeList rowsOf(const MultiBatchModel& model)
{
    TimeList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.timeForRow(row));
    return rows;
}

// Holds both ends if the span is a whole number of steps: grid(30000, 420000, 30000) is 14 times.
// The step must be positive, or the loop does not end.
TimeList grid(qint64 from, qint64 to, qint64 step)
{
    TimeList times;
    for (qint64 t = from; t <= to; t += step)
        times.append(t);
    return times;
}

// A view's copy of the table, kept only from what the model announces.
class Mirror
{
public:
    explicit Mirror(MultiBatchModel& model)
        : m_model(model)
    {
        // The lambdas hold `this`, but the connections last as long as the model, so the model
        // must not signal once the mirror is gone. The tests declare the mirror after the model
        // and change nothing after its last check. Column inserts, moves and layout changes are
        // not followed; one announced only in that way would leave the copy stale.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { reload(); });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) {
                             // Going upwards puts each new row at its final index, as the rows
                             // before it are already in the copy. The model has finished the
                             // insertion when this signal comes, so the new rows can be read.
                             for (int row = first; row <= last; ++row)
                                 m_rows.insert(row, readRow(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) {
                             m_rows.remove(first, last - first + 1);
                         });
        // Both corners are inclusive. The copy must already have these cells, so the model has to
        // announce inserted rows before it announces changes in them.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                                 for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
                                     m_rows[row][c] = readCell(row, c);
                         });
        reload();
    }

    // The first cell the copy shows wrongly, or an empty text.
    QString difference() const
    {
        // Equal row counts come first, because the loop below indexes the copy with the model's
        // row numbers. The column check in the loop does the same for the cells.
        if (m_rows.size() != m_model.rowCount())
            return QStringLiteral("%1 rows instead of %2")
                .arg(m_rows.size())
                .arg(m_model.rowCount());
        for (int row = 0; row < m_model.rowCount(); ++row) {
            if (m_rows.at(row).size() != m_model.columnCount())
                return QStringLiteral("row %1 has %2 columns").arg(row).arg(m_rows.at(row).size());
            for (int c = 0; c < m_model.columnCount(); ++c) {
                // Compares the stored cell with a fresh read of the model. As a cell includes its
                // highlight, a highlight that moved without a dataChanged signal counts as a
                // difference too.
                if (m_rows.at(row).at(c) != readCell(row, c))
                    return QStringLiteral("cell %1, %2 at %3 ms shows %4 instead of %5")
                        .arg(row)
                        .arg(c)
                        .arg(m_model.timeForRow(row))
                        .arg(describe(m_rows.at(row).at(c)), describe(readCell(row, c)));
            }
        }
        return QString();
    }

private:
    using Cell = QPair<QVariant, bool>;

    static QString describe(const Cell& cell)
    {
        return cell.first.toString() + (cell.second ? QStringLiteral(" (highlighted)") : QString());
    }

    // Pairs the display value with whether the cell has a background; the colour itself is not
    // kept.
    Cell readCell(int row, int column) const
    {
        const QModelIndex cell = m_model.index(row, column);
        return {m_model.data(cell), m_model.data(cell, Qt::BackgroundRole).isValid()};
    }

    QList<Cell> readRow(int row) const
    {
        QList<Cell> cells;
        for (int c = 0; c < m_model.columnCount(); ++c)
            cells.append(readCell(row, c));
        return cells;
    }

    void reload()
    {
        m_rows.clear();
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_rows.append(readRow(row));
    }

    MultiBatchModel& m_model;
    // Outer list by row, inner list by column, in the model's order as last announced.
    QList<QList<Cell>> m_rows;
};

} // namespace

// Qt Test finds the private slots by name and runs them as test functions. rowGrid_data is not a
// test of its own: it fills the table from which rowGrid runs once per line.
class MultiBatchModelTest : public QObject
{
    Q_OBJECT

private slots:
    void rowGrid_data();
    void rowGrid();
    void timeColumnAndHighlight();
    void celsiusDisplay();
    void headersAndShape();
    void rowLookups();
    void newReadingSelectsItsRow();
    void followingMatchesFreshModel();
    void columnChangesAndResolution();
    void viewsHearOfEveryChange();
    void readingAnnouncesOnlyTheEnd();
    void readingsAtZeroAreAnnounced();
};

void MultiBatchModelTest::rowGrid_data()
{
    QTest::addColumn<qint64>("liveEnd");
    QTest::addColumn<TimeList>("liveNotes");
    QTest::addColumn<qint64>("liveOffset");
    QTest::addColumn<qint64>("referenceEnd");
    QTest::addColumn<TimeList>("referenceNotes");
    QTest::addColumn<qint64>("referenceOffset");
    QTest::addColumn<qint64>("resolution");
    QTest::addColumn<TimeList>("rows");

    // A negative end means that the batch gets no readings at all, which differs from an end of 0,
    // where record enters one reading.
    const qint64 none = -1;
    QTest::newRow("readings to 65 s")
        << qint64(65000) << TimeList{} << qint64(0) << none << TimeList{} << qint64(0)
        << qint64(30000) << TimeList{0, 30000, 60000, 65000};
    // A note between grid times gets a row of its own, while in the next case a note at 30000
    // shares the grid's row and adds none.
    QTest::newRow("note between grid times")
        << qint64(65000) << TimeList{45500} << qint64(0) << none << TimeList{} << qint64(0)
        << qint64(30000) << TimeList{0, 30000, 45500, 60000, 65000};
    QTest::newRow("note on a grid time")
        << qint64(65000) << TimeList{30000} << qint64(0) << none << TimeList{} << qint64(0)
        << qint64(30000) << TimeList{0, 30000, 60000, 65000};
    QTest::newRow("readings to exactly 60 s")
        << qint64(60000) << TimeList{} << qint64(0) << none << TimeList{} << qint64(0)
        << qint64(30000) << TimeList{0, 30000, 60000};
    // Even without readings the model keeps a single row at 0 once it has batches.
    QTest::newRow("no readings") << none << TimeList{} << qint64(0) << none << TimeList{}
                                 << qint64(0) << qint64(30000) << TimeList{0};
    // Both ends and the reference's notes fall into one ascending list: the live end at 1500, the
    // notes at 12250 and 420500, and the reference end at 600000, which is itself a grid time.
    QTest::newRow("reference ends later")
        << qint64(1500) << TimeList{} << qint64(0) << qint64(600000) << TimeList{12250, 420500}
        << qint64(0) << qint64(30000)
        << TimeList{0, 1500, 12250} + grid(30000, 420000, 30000) + TimeList{420500}
            + grid(450000, 600000, 30000);
    // Rows count in the live batch's own time. Shifting it forward by 2500 puts the reference's
    // start at 0 - 2500 = -2500, which opens the table, while the live end stays at 65000.
    QTest::newRow("live translated forward")
        << qint64(65000) << TimeList{} << qint64(2500) << none << TimeList{} << qint64(0)
        << qint64(30000) << TimeList{-2500, 0, 30000, 60000, 65000};
    QTest::newRow("live translated by whole grid steps")
        << qint64(65000) << TimeList{} << qint64(60000) << none << TimeList{} << qint64(0)
        << qint64(30000) << TimeList{-60000, -30000, 0, 30000, 60000, 65000};
    // Shifting the live batch back puts the reference's start at 5000, after the live start, so
    // the table still opens at 0.
    QTest::newRow("live translated back")
        << qint64(65000) << TimeList{} << qint64(-5000) << none << TimeList{} << qint64(0)
        << qint64(30000) << TimeList{0, 30000, 60000, 65000};
    // The reference's offset is added to its own times: its note at 10000 moves to 17000 and its
    // end at 40000 to 47000. The live end at 20000 stays.
    QTest::newRow("reference translated")
        << qint64(20000) << TimeList{} << qint64(0) << qint64(40000) << TimeList{10000}
        << qint64(7000) << qint64(30000) << TimeList{0, 17000, 20000, 30000, 47000};
    QTest::newRow("one second resolution")
        << qint64(3200) << TimeList{1500} << qint64(0) << none << TimeList{} << qint64(0)
        << qint64(1000) << TimeList{0, 1000, 1500, 2000, 3000, 3200};
}

void MultiBatchModelTest::rowGrid()
{
    QFETCH(qint64, liveEnd);
    QFETCH(TimeList, liveNotes);
    QFETCH(qint64, liveOffset);
    QFETCH(qint64, referenceEnd);
    QFETCH(TimeList, referenceNotes);
    QFETCH(qint64, referenceOffset);
    QFETCH(qint64, resolution);
    QFETCH(TimeList, rows);

    TestBatch live;
    TestBatch reference;
    // Declared after the batches, the model is destroyed before them and does not outlive the
    // batches it was given.
    MultiBatchModel model;
    // Checks the model's consistency whenever it signals a change, and reports a breach as a
    // failure of the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setResolution(resolution);
    model.addBatch(&live.batch);
    model.addBatch(&reference.batch);

    // Fed while the model follows, as during a roast and a profile load.
    if (referenceEnd >= 0)
        reference.record(0, referenceEnd);
    for (qint64 note : referenceNotes)
        reference.notes->input(Note{note, QStringLiteral("ref")});
    reference.batch.translate(referenceOffset);
    if (liveEnd >= 0)
        live.record(0, liveEnd);
    for (qint64 note : liveNotes)
        live.notes->input(Note{note, QStringLiteral("live")});
    live.batch.translate(liveOffset);

    // These rows were reached by following one change after another. The new model below sees only
    // the final state, so a mistake in following shows in one comparison and not in the other.
    QCOMPARE(rowsOf(model), rows);

    // The same batches given to a new model give the same rows.
    MultiBatchModel fresh;
    fresh.setResolution(resolution);
    fresh.addBatch(&live.batch);
    fresh.addBatch(&reference.batch);
    QCOMPARE(rowsOf(fresh), rows);
}

void MultiBatchModelTest::timeColumnAndHighlight()
{
    TestBatch live;
    TestBatch reference;
    MultiBatchModel model;
    model.addBatch(&live.batch);
    model.addBatch(&reference.batch);
    live.record(0, 65000);
    live.notes->input(Note{45500, QStringLiteral("First crack")});

    // Milliseconds appear only where the time is not a whole second: 45500 reads 00:45.500, while
    // 65000 reads 01:05.
    const QStringList expected{"00:00", "00:30", "00:45.500", "01:00", "01:05"};
    QCOMPARE(model.rowCount(), expected.size());
    const int noteColumn = 4;
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(model.data(model.index(row, 0)).toString(), expected.at(row));
        // The highlight spans the whole row of the newest live reading, the time and the
        // reference's columns included. Here that is the last row, since the reference holds
        // nothing.
        const bool newest = row == model.rowCount() - 1;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QVariant background = model.data(model.index(row, column), Qt::BackgroundRole);
            QCOMPARE(background.isValid(), newest);
            if (newest)
                QCOMPARE(background.value<QBrush>(), QBrush(Qt::yellow));
        }
    }
    QCOMPARE(model.data(model.index(1, 1)).toDouble(), 230.0);
    QCOMPARE(model.data(model.index(2, noteColumn)).toString(), QStringLiteral("First crack"));
    // The note shows in the row of its exact time, 00:45.500, and not in the grid row before it.
    QVERIFY(!model.data(model.index(1, noteColumn)).isValid());
    // The reference has no data: its cells are empty.
    QVERIFY(!model.data(model.index(1, 5)).isValid());
    QVERIFY(!model.data(model.index(1, 1), Qt::ToolTipRole).isValid());

    // The shift opens a row at -2500, before the first live reading, so its temperature is empty.
    // The reading at 0 moves from row 0 to row 1 and still shows 200.
    live.batch.translate(2500);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("-00:02.500"));
    QVERIFY(!model.data(model.index(0, 1)).isValid());
    QCOMPARE(model.data(model.index(1, 1)).toDouble(), 200.0);

    live.batch.translate(0);
    // Continues one second after the last reading, so no time is entered twice. The end, 3661000
    // ms, must read 61:01: minutes run on past 59 without an hour part.
    live.record(66000, 61 * 60000 + 1000);
    QCOMPARE(model.data(model.index(model.rowCount() - 1, 0)).toString(), QStringLiteral("61:01"));
}

void MultiBatchModelTest::celsiusDisplay()
{
    TestBatch live;
    MultiBatchModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addBatch(&live.batch);
    live.temperature->input(Measurement{0, 212.0});
    live.rate->input(Measurement{0, 18.0});
    live.control->input(Measurement{0, 75.0});

    // The spies start after the readings, so they count only what the unit changes cause.
    QSignalSpy resets(&model, &MultiBatchModel::modelReset);
    QSignalSpy dataUpdates(&model, &MultiBatchModel::dataUpdate);
    model.setDisplayUnit(TemperatureUnit::Celsius);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(dataUpdates.count(), 0);
    // The temperature converts as (212 - 32) * 5 / 9 = 100. The rate is a difference, so it is
    // only scaled: 18 * 5 / 9 = 10. The control value is no temperature and stays at 75.
    QCOMPARE(model.data(model.index(0, 1)).toDouble(), 100.0);
    QCOMPARE(model.data(model.index(0, 2)).toDouble(), 10.0);
    QCOMPARE(model.data(model.index(0, 3)).toDouble(), 75.0);
    QVERIFY(model.data(model.index(0, 4)).isNull());

    // Setting the unit already in use must not reset the model, since a reset makes attached views
    // reload everything.
    model.setDisplayUnit(TemperatureUnit::Celsius);
    QCOMPARE(resets.count(), 1);
    model.setDisplayUnit(TemperatureUnit::Fahrenheit);
    QCOMPARE(model.data(model.index(0, 1)).toDouble(), 212.0);
}

void MultiBatchModelTest::headersAndShape()
{
    MultiBatchModel empty;
    // Without batches there is only the time column and no row, and the lookups must still answer,
    // with 0, whatever row or time is asked for.
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(empty.columnCount(), 1);
    QCOMPARE(empty.timeForRow(3), qint64(0));
    QCOMPARE(empty.rowForTime(5000), 0);

    TestBatch live;
    TestBatch reference;
    MultiBatchModel model;
    model.addBatch(&live.batch);
    model.addBatch(&reference.batch);
    // One time column plus four columns for each of the two batches, so 8 is the last valid column
    // and 9 the first one past the end.
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bean"));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Note"));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Bean"));
    QVERIFY(!model.headerData(9, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());

    const QModelIndex cell = model.index(0, 8);
    QVERIFY(cell.isValid());
    QCOMPARE(model.flags(cell),
             Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    QVERIFY(!model.index(0, 9).isValid());
    // Two batches without readings share the single row at 0, so row 1 is already out of range.
    QVERIFY(!model.index(1, 0).isValid());
    // The table is flat: a cell used as a parent has no rows, no columns and no valid index below
    // it.
    QVERIFY(!model.index(0, 0, cell).isValid());
    QCOMPARE(model.rowCount(cell), 0);
    QCOMPARE(model.columnCount(cell), 0);
}

void MultiBatchModelTest::rowLookups()
{
    TestBatch live;
    MultiBatchModel model;
    model.addBatch(&live.batch);
    live.record(0, 65000);
    QCOMPARE(rowsOf(model), (TimeList{0, 30000, 60000, 65000}));
    // Rows out of range are clamped: -1 gives the time of the first row, 10 that of the last.
    QCOMPARE(model.timeForRow(-1), qint64(0));
    QCOMPARE(model.timeForRow(10), qint64(65000));
    QCOMPARE(model.rowForTime(-100), 0);
    // The lookup gives the first row that is not earlier than the time: 30000 is row 1 itself,
    // 30001 already belongs to row 2. Times past the end give the last row.
    QCOMPARE(model.rowForTime(30000), 1);
    QCOMPARE(model.rowForTime(30001), 2);
    QCOMPARE(model.rowForTime(70000), 3);
}

void MultiBatchModelTest::newReadingSelectsItsRow()
{
    TestBatch live;
    TestBatch reference;
    MultiBatchModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addBatch(&live.batch);
    model.addBatch(&reference.batch);
    reference.record(0, 300000);
    // Puts the reference's start at -30000, so a row's number differs from what the live time
    // alone would suggest. The rows near the reading at 40000 are then -30000, 0, 30000 and 40000.
    live.batch.translate(30000);

    QSignalSpy rowUpdates(&model, &MultiBatchModel::rowUpdate);
    QSignalSpy dataUpdates(&model, &MultiBatchModel::dataUpdate);
    live.temperature->input(Measurement{40000, 300.0});
    QCOMPARE(rowUpdates.count(), 1);
    const int row = rowUpdates.first().first().toInt();
    QCOMPARE(model.timeForRow(row), qint64(40000));
    QCOMPARE(model.lastRowUpdated(), row);
    QCOMPARE(model.data(model.index(row, 1)).toDouble(), 300.0);
    QVERIFY(model.data(model.index(row, 0), Qt::BackgroundRole).isValid());
    // Maximum time and new time each announce new data.
    QCOMPARE(dataUpdates.count(), 2);

    // The rate reading of the same tick lands in the same row.
    live.rate->input(Measurement{40000, 12.0});
    QCOMPARE(rowUpdates.count(), 1);
    // The end row moves on to the new reading's time, but stays the same row.
    live.temperature->input(Measurement{41000, 301.0});
    QCOMPARE(rowUpdates.count(), 1);
    QCOMPARE(model.timeForRow(model.lastRowUpdated()), qint64(41000));
    // Passing the grid time 60000 leaves a row there and puts the end one row further down, at
    // 65000. The row number changes, so a second rowUpdate is due.
    live.temperature->input(Measurement{65000, 305.0});
    QCOMPARE(rowUpdates.count(), 2);
    QCOMPARE(model.timeForRow(rowUpdates.last().first().toInt()), qint64(65000));
}

void MultiBatchModelTest::followingMatchesFreshModel()
{
    // Random roasts, followed step by step; after every step the followed
    // model shows exactly what a model built from scratch shows.
    QRandomGenerator random(20261219);
    for (int round = 0; round < 10; ++round) {
        TestBatch live;
        TestBatch reference;
        MultiBatchModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The upper bound of bounded is exclusive, so this picks index 0, 1 or 2.
        const qint64 resolution = QList<qint64>{1000, 5000, 30000}.at(random.bounded(3));
        model.setResolution(resolution);
        model.addBatch(&live.batch);
        model.addBatch(&reference.batch);
        reference.record(0, random.bounded(120000));
        reference.notes->input(Note{random.bounded(100000), QStringLiteral("a")});

        // The live batch's clock. It only moves forward here, by 1 to 2499 ms a tick; notes are
        // entered at its current value, so several can share one time.
        qint64 t = 0;
        for (int step = 0; step < 40; ++step) {
            switch (random.bounded(10)) {
            case 0:
                live.notes->input(Note{t, QStringLiteral("n")});
                break;
            case 1:
                live.batch.translate(random.bounded(-20000, 20000));
                break;
            case 2:
                reference.batch.translate(random.bounded(-20000, 20000));
                break;
            // Seven of the ten draws end here, so readings outnumber the notes and shifts that
            // interrupt them.
            default:
                t += random.bounded(1, 2500);
                live.input(t);
            }
            // The model tester records a failure but does not leave this function, so the loop has
            // to stop by itself, or later steps would bury the first breach.
            if (QTest::currentTestFailed())
                return;

            // Same batches, order and resolution as the followed model, so any difference comes
            // from the way the changes were followed.
            MultiBatchModel fresh;
            fresh.setResolution(resolution);
            fresh.addBatch(&live.batch);
            fresh.addBatch(&reference.batch);
            // Equal rows are a precondition of the loops below, which use the new model's row
            // numbers on both models.
            QCOMPARE(rowsOf(model), rowsOf(fresh));
            for (int row = 0; row < fresh.rowCount(); ++row) {
                for (int column = 0; column < fresh.columnCount(); ++column) {
                    const QModelIndex a = model.index(row, column);
                    const QModelIndex b = fresh.index(row, column);
                    QCOMPARE(model.data(a), fresh.data(b));
                    QCOMPARE(model.data(a, Qt::BackgroundRole).isValid(),
                             fresh.data(b, Qt::BackgroundRole).isValid());
                }
            }
        }
    }
}

void MultiBatchModelTest::columnChangesAndResolution()
{
    TestBatch live;
    // A plain batch without columns, so the table has only 1 + 4 = 5 columns until one is added.
    Batch reference;
    MultiBatchModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addBatch(&live.batch);
    model.addBatch(&reference);
    live.record(0, 65000);
    QCOMPARE(model.columnCount(), 5);

    QSignalSpy columns(&model, &MultiBatchModel::columnsChanged);
    auto* added = new ValueColumn(QStringLiteral("Exhaust"));
    added->setParent(&reference);
    reference.addColumn(added);
    QCOMPARE(columns.count(), 1);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Exhaust"));

    QSignalSpy resets(&model, &MultiBatchModel::modelReset);
    QSignalSpy dataUpdates(&model, &MultiBatchModel::dataUpdate);
    model.setResolution(10000);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(dataUpdates.count(), 0);
    QCOMPARE(rowsOf(model), (TimeList{0, 10000, 20000, 30000, 40000, 50000, 60000, 65000}));
    // An unchanged, zero or negative resolution is ignored: no further reset, and 10000 stays in
    // force.
    model.setResolution(10000);
    model.setResolution(0);
    model.setResolution(-5);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.resolution(), qint64(10000));

    live.batch.clear();
    QCOMPARE(rowsOf(model), TimeList{0});
}

void MultiBatchModelTest::viewsHearOfEveryChange()
{
    // Random roasts: after every step a view that re-reads only what the
    // model announced shows exactly what the model holds.
    QRandomGenerator random(4711);
    for (int round = 0; round < 12; ++round) {
        TestBatch live;
        TestBatch reference;
        MultiBatchModel model;
        model.setResolution(QList<qint64>{1000, 5000, 30000}.at(random.bounded(3)));
        model.addBatch(&live.batch);
        model.addBatch(&reference.batch);
        // Created once the batches' columns are in place but before the reference is loaded, so
        // the load itself must also reach the copy through signals.
        Mirror view(model);
        reference.record(0, random.bounded(90000));
        reference.notes->input(Note{random.bounded(80000), QStringLiteral("a")});

        qint64 t = 0;
        for (int step = 0; step < 60; ++step) {
            QString what;
            switch (random.bounded(14)) {
            case 0:
                what = QStringLiteral("note");
                live.notes->input(Note{t, QStringLiteral("n%1").arg(step)});
                break;
            case 1:
                what = QStringLiteral("translate live");
                live.batch.translate(random.bounded(-20000, 20000));
                break;
            case 2:
                what = QStringLiteral("translate reference");
                reference.batch.translate(random.bounded(-20000, 20000));
                break;
            case 3:
                // A channel that fell silent for a while comes back.
                what = QStringLiteral("gap");
                // Only the temperature gets a reading. Rate and control lag behind until a later
                // full tick makes them catch up.
                t += random.bounded(1, 2500);
                live.temperature->input(Measurement{t, 300.0 + step});
                break;
            case 4:
                what = QStringLiteral("clear");
                // Only one in four of these draws clears the batch, so that long recordings still
                // build up. The clock restarts with it; otherwise the step changes nothing.
                if (random.bounded(4) == 0) {
                    live.batch.clear();
                    t = 0;
                }
                break;
            case 5:
                // A second recording into a batch that was not cleared.
                what = QStringLiteral("restart");
                // Only turns the clock back. The batch keeps its old readings, and the next one
                // may be earlier than those already there.
                if (random.bounded(4) == 0)
                    t = random.bounded(5000);
                break;
            case 6:
                what = QStringLiteral("unit");
                model.setDisplayUnit(random.bounded(2) ? TemperatureUnit::Celsius
                                                       : TemperatureUnit::Fahrenheit);
                break;
            case 7:
                what = QStringLiteral("rate only");
                // Runs the rate ahead without moving the clock, so a later tick may bring it an
                // earlier time: with t at 10000 the rate is entered at 10500, and a tick of 200 ms
                // then enters it at 10200.
                live.rate->input(Measurement{t + 500, 3.0 * step});
                break;
            default:
                what = QStringLiteral("tick");
                t += random.bounded(1, 2500);
                live.input(t);
            }
            // Checked after each step, so the message names the very change that was not
            // announced.
            const QString difference = view.difference();
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("round %1, step %2 (%3): %4")
                                    .arg(round)
                                    .arg(step)
                                    .arg(what, difference)));
        }
    }
}

void MultiBatchModelTest::readingAnnouncesOnlyTheEnd()
{
    TestBatch live;
    TestBatch reference;
    MultiBatchModel model;
    model.setResolution(1000);
    model.addBatch(&live.batch);
    model.addBatch(&reference.batch);
    reference.record(0, 1800000);
    live.record(0, 600000);
    // One row a second from 0 to 1800 s makes 1801. The live end at 600 s is a grid time and adds
    // no row.
    QCOMPARE(model.rowCount(), 1801);

    // One tick: a reading of each live column, 250 ms after the last.
    QSignalSpy changes(&model, &MultiBatchModel::dataChanged);
    live.input(600250);
    QVERIFY(!changes.isEmpty());
    // Looked up after the tick, because the new end between two grid times can add a row. Changes
    // may reach one row to either side, which covers the row that loses the highlight.
    const int endRow = model.rowForTime(600250);
    // A change within the live columns, up to 4, may span the few rows allowed. One that reaches
    // the reference's columns must keep to a single row, as a moving highlight does.
    for (const QList<QVariant>& change : std::as_const(changes)) {
        const auto topLeft = change.at(0).value<QModelIndex>();
        const auto bottomRight = change.at(1).value<QModelIndex>();
        QVERIFY2(
            topLeft.row() >= endRow - 1 && bottomRight.row() <= endRow + 1,
            qPrintable(QStringLiteral("rows %1 to %2").arg(topLeft.row()).arg(bottomRight.row())));
        // The reference's columns keep their values.
        QVERIFY(bottomRight.column() <= 4 || topLeft.row() == bottomRight.row());
    }
}

void MultiBatchModelTest::readingsAtZeroAreAnnounced()
{
    // A reading at 0 leaves a column's end where it was, at 0; the views
    // must still hear of the cell it fills, column by column.
    TestBatch live;
    TestBatch reference;
    MultiBatchModel model;
    model.addBatch(&live.batch);
    model.addBatch(&reference.batch);
    reference.record(0, 65000);
    Mirror view(model);
    // The view is compared after each single reading, so that the announcement for one column
    // cannot hide a missing one for the next.
    live.temperature->input(Measurement{0, 300.0});
    QCOMPARE(view.difference(), QString());
    QCOMPARE(model.data(model.index(0, 1)).toDouble(), 300.0);
    live.rate->input(Measurement{0, 12.0});
    QCOMPARE(view.difference(), QString());
    QCOMPARE(model.data(model.index(0, 2)).toDouble(), 12.0);
    live.control->input(Measurement{0, 40.0});
    QCOMPARE(view.difference(), QString());
    live.batch.clear();
    QCOMPARE(view.difference(), QString());
    // 301 instead of the earlier 300, so a cell left over from before the clear would be noticed.
    live.temperature->input(Measurement{0, 301.0});
    QCOMPARE(view.difference(), QString());
    QCOMPARE(model.data(model.index(0, 1)).toDouble(), 301.0);
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
MARVOK_TEST_MAIN(MultiBatchModelTest)
#include "tst_multibatchmodel.moc"
