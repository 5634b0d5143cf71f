#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/RoastLogReader.h"
#include "batch/ValueColumn.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QSignalSpy>

#include <memory>

namespace {
// The example profile: a temperature, a rate and a note column.
struct ExampleBatch
{
    ExampleBatch()
    {
        rate.setType(Series_RelativeTemperature);
        batch.addColumn(&bt);
        batch.addColumn(&rate);
        batch.addColumn(&notes);
        bt.input(Measurement{0, 300});
        bt.input(Measurement{1000, 310});
        rate.input(Measurement{1000, 8});
        notes.input(Note{1500, QStringLiteral("Charge")});
        bt.input(Measurement{2500, 325});
    }

    Batch batch;
    ValueColumn bt{QStringLiteral("BT")};
    ValueColumn rate{QStringLiteral("Rate")};
    NoteColumn notes{QStringLiteral("Note")};
};

const char exampleDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE roastlog3.0>\n"
    "<roastlog>\n"
    "    <tempseries name=\"BT\"/>\n"
    "    <tempseries name=\"Rate\"/>\n"
    "    <noteseries name=\"Note\"/>\n"
    "    <roast>\n"
    "        <tuple>\n"
    "            <time>00:00.000</time>\n"
    "            <temperature series=\"BT\">300</temperature>\n"
    "            <temperature series=\"Rate\" relative=\"true\"></temperature>\n"
    "        </tuple>\n"
    "        <tuple>\n"
    "            <time>00:01.000</time>\n"
    "            <temperature series=\"BT\">310</temperature>\n"
    "            <temperature series=\"Rate\" relative=\"true\">8</temperature>\n"
    "        </tuple>\n"
    "        <tuple>\n"
    "            <time>00:01.500</time>\n"
    "            <temperature series=\"BT\">315</temperature>\n"
    "            <temperature series=\"Rate\" relative=\"true\"></temperature>\n"
    "            <annotation series=\"Note\">Charge</annotation>\n"
    "        </tuple>\n"
    "        <tuple>\n"
    "            <time>00:02.000</time>\n"
    "            <temperature series=\"BT\">320</temperature>\n"
    "            <temperature series=\"Rate\" relative=\"true\"></temperature>\n"
    "        </tuple>\n"
    "    </roast>\n"
    "</roastlog>\n";

void load(Batch& batch, const QByteArray& document)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    batch.loadBatch(&buffer);
}
}

class RoastLogTest : public QObject
{
    Q_OBJECT

private slots:
    void writesExampleByteForByte();
    void translationIsNotWritten();
    void readsExample();
};

void RoastLogTest::writesExampleByteForByte()
{
    ExampleBatch example;
    QCOMPARE(example.batch.serialize(), QByteArray(exampleDocument));
}

void RoastLogTest::translationIsNotWritten()
{
    ExampleBatch example;
    example.batch.translate(30000);
    QCOMPARE(example.batch.serialize(), QByteArray(exampleDocument));
}

void RoastLogTest::readsExample()
{
    Batch batch;
    QSignalSpy loaded(&batch, &Batch::batchLoaded);
    load(batch, QByteArray(exampleDocument));
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(batch.columns(), 3);
    QCOMPARE(batch.columnName(0), QStringLiteral("BT"));
    QCOMPARE(batch.columnType(0), Series_Temperature);
    QCOMPARE(batch.columnName(1), QStringLiteral("Rate"));
    QCOMPARE(batch.columnType(1), Series_RelativeTemperature);
    QCOMPARE(batch.columnName(2), QStringLiteral("Note"));
    QCOMPARE(batch.columnType(2), Series_Annotation);

    auto* bt = qobject_cast<ValueColumn*>(batch.getColumn(0));
    QVERIFY(bt);
    const QList<Measurement> values = bt->measurements();
    QCOMPARE(values.size(), 4);
    const QList<qint64> times{0, 1000, 1500, 2000};
    const QList<double> temperatures{300, 310, 315, 320};
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(values.at(i).time, times.at(i));
        QCOMPARE(values.at(i).value, temperatures.at(i));
    }
    auto* rate = qobject_cast<ValueColumn*>(batch.getColumn(1));
    QCOMPARE(rate->measurements().size(), 1);
    QCOMPARE(rate->measurements().constFirst().time, qint64(1000));
    const QList<Note> notes = batch.getColumn(2)->notes();
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0).time, qint64(1500));
    QCOMPARE(notes.at(0).text, QStringLiteral("Charge"));
    QCOMPARE(notes.at(1).time, qint64(2000));
    QCOMPARE(notes.at(1).text, QStringLiteral("End"));
}

MARVOK_TEST_MAIN(RoastLogTest)
#include "tst_roastlog.moc"
