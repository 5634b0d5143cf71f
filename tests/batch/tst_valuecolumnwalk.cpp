#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "support/TestMain.h"

#include <QRandomGenerator>

// Walking a value column forward and sampling it on a grid give exactly what
// value() gives for each time, in order or not; and a column's counters tell
// a view what kind of change it saw.

namespace {

using Readings = QList<Measurement>;

void input(ValueColumn& column, const Readings& readings)
{
    for (const Measurement& m : readings)
        column.input(m);
}

// What value() gives, the slow way, as (time, value) for times with one.
QList<std::pair<qint64, double>> byValue(const ValueColumn& column, qint64 first, qint64 step,
                                         qint64 last)
{
    QList<std::pair<qint64, double>> found;
    for (qint64 t = first; t <= last; t += step) {
        const QVariant value = column.value(t);
        if (value.isValid())
            found.append({t, value.toDouble()});
    }
    return found;
}

} // namespace

class ValueColumnWalkTest : public QObject
{
    Q_OBJECT

private slots:
    void sampleGivesWhatValueGives_data();
    void sampleGivesWhatValueGives();
    void walkAtRisingTimes();
    void countersTellAppendsFromOtherChanges();
};

void ValueColumnWalkTest::sampleGivesWhatValueGives_data()
{
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<qint64>("step");
    QTest::newRow("empty") << Readings{} << qint64(250);
    QTest::newRow("one reading") << Readings{{1000, 5.0}} << qint64(250);
    QTest::newRow("every second, sampled finer")
        << Readings{{0, 1.0}, {1000, 3.0}, {2000, -2.0}, {3000, 7.5}} << qint64(7);
    QTest::newRow("every 250 ms, sampled coarser")
        << Readings{{0, 1.0}, {250, 2.0}, {500, 4.0}, {750, 8.0}, {1000, 16.0}} << qint64(333);
    QTest::newRow("late start and gaps")
        << Readings{{5000, 1.0}, {5100, 2.0}, {60000, 3.0}, {60001, 4.0}} << qint64(1000);
    QTest::newRow("same time twice")
        << Readings{{0, 1.0}, {1000, 2.0}, {1000, 9.0}, {2000, 3.0}} << qint64(500);
    QTest::newRow("out of order")
        << Readings{{0, 1.0}, {3000, 2.0}, {1000, 9.0}, {2000, 3.0}, {500, 4.0}} << qint64(250);
    QTest::newRow("back in time, then on")
        << Readings{{0, 1.0}, {4000, 2.0}, {0, 5.0}, {1000, 6.0}, {2000, 7.0}} << qint64(100);
}

void ValueColumnWalkTest::sampleGivesWhatValueGives()
{
    QFETCH(Readings, readings);
    QFETCH(qint64, step);
    ValueColumn column(QStringLiteral("Bean"));
    input(column, readings);
    for (const qint64 first : {qint64(-1000), qint64(0), qint64(1), qint64(999)}) {
        const qint64 last = column.maxTime() + 2 * step;
        QList<std::pair<qint64, double>> sampled;
        column.sample(first, step, last, [&sampled](qint64 t, double value) {
            sampled.append({t, value});
        });
        QCOMPARE(sampled, byValue(column, first, step, last));
    }
}

void ValueColumnWalkTest::walkAtRisingTimes()
{
    // Random readings, some with equal times, and random rising times to
    // ask at, repeats included.
    QRandomGenerator random(19);
    ValueColumn column(QStringLiteral("Bean"));
    qint64 t = 200;
    for (int i = 0; i < 500; ++i) {
        t += random.bounded(3) * random.bounded(400);
        column.input(Measurement{t, random.generateDouble() * 500.0});
    }
    ValueColumn::Walk walk(column);
    qint64 asked = 0;
    int found = 0;
    while (asked <= column.maxTime() + 1000) {
        double value = 0.0;
        const bool has = walk.at(asked, value);
        const QVariant expected = column.value(asked);
        QCOMPARE(has, expected.isValid());
        if (has) {
            QCOMPARE(value, expected.toDouble());
            ++found;
        }
        QCOMPARE(walk.beyondEnd(), asked > column.maxTime());
        asked += random.bounded(2) * random.bounded(700);
    }
    QVERIFY(found > 100);
}

void ValueColumnWalkTest::countersTellAppendsFromOtherChanges()
{
    ValueColumn values(QStringLiteral("Bean"));
    NoteColumn notes(QStringLiteral("Note"));
    const quint64 generation = values.generation();
    quint64 revision = values.revision();

    // Appending in time order: every reading is a revision, none a new
    // generation.
    input(values, {{0, 1.0}, {1000, 2.0}, {1000, 3.0}, {2000, 4.0}});
    QCOMPARE(values.generation(), generation);
    QCOMPARE(values.revision(), revision + 4);
    revision = values.revision();

    // How it is shown counts as a revision.
    values.setColor(Qt::red);
    values.setType(Series_Control);
    values.setName(QStringLiteral("Gas"));
    QCOMPARE(values.revision(), revision + 3);
    QCOMPARE(values.generation(), generation);

    // A reading back in time and anything after it change what lookups
    // find, as does clearing.
    values.input(Measurement{500, 9.0});
    QCOMPARE(values.generation(), generation + 1);
    values.input(Measurement{3000, 9.0});
    QCOMPARE(values.generation(), generation + 2);
    values.clear();
    QCOMPARE(values.generation(), generation + 3);
    input(values, {{0, 1.0}, {1000, 2.0}});
    QCOMPARE(values.generation(), generation + 3);

    const quint64 noteRevision = notes.revision();
    notes.input(Note{1000, QStringLiteral("Charge")});
    notes.input(Note{1000, QStringLiteral("Charge!")});
    QCOMPARE(notes.revision(), noteRevision + 2);
    notes.clear();
    QCOMPARE(notes.revision(), noteRevision + 3);
}

MARVOK_TEST_MAIN(ValueColumnWalkTest)
#include "tst_valuecolumnwalk.moc"
