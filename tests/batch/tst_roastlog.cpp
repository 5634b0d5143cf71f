/*
 * Checks how a batch is written as a roast log and how such documents, whole, old, damaged or
 * oversized, are read back. Most tests build a Batch with its columns or put a document together
 * from small helpers, pass it through serialize() or load(), and compare the result as one line of
 * text from summary() or batchShape(). Reading is judged on three things: the content kept, the
 * number of batchLoaded signals, and the message the outcome has for the user. Expected messages
 * carry exact lines, columns and byte offsets, so a change to a helper's layout moves them.
 */
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/RoastLogBounds.h"
#include "batch/RoastLogReader.h"
#include "batch/ValueColumn.h"
#include "fuzz/GeneratedInput.h"
#include "support/BatchShape.h"
#include "support/MessageCapture.h"
#include "support/TestMain.h"
#include "util/TextHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <memory>

namespace {
// The example profile: a temperature, a rate and a note column.
struct ExampleBatch
{
    // The batch is declared before its columns, so on destruction the columns go first and the
    // batch last. The measurements lie off the grid of whole seconds on purpose: the last one, at
    // 2500, is never written itself but shapes the values written at 1500 and 2000.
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

// What ExampleBatch has to be written as, blanks included. There is a tuple for each whole second
// up to 2000 and one more for the note at 1500. BT lies between its measurements 310 at 1000 and
// 325 at 2500, so 1500 gives 310 + 15 * 500 / 1500 = 315 and 2000 gives 320. Rate has a single
// measurement, at 1000, and its element stays empty elsewhere.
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

// The data has to be set before the buffer is opened, since QBuffer ignores setData() while it is
// open. The buffer lives only for this call, so loadBatch() has to be done with it on return.
RoastLogOutcome load(Batch& batch, const QByteArray& document)
{
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    return batch.loadBatch(&buffer);
}

// The whole content of a batch in one line: each column as
// name:type[time=value,...], separated by semicolons.
QString summary(const Batch& batch)
{
    // Numbers are formatted with the six significant digits that arg() uses by default, so two
    // values that differ only beyond that look the same here; tests that need more compare the
    // doubles themselves. A temperature column with two values reads "BT:1[0=300,1000=310]", an
    // empty one "BT:1[]".
    QStringList columns;
    for (int index = 0; index < batch.columns(); ++index) {
        BatchColumn* column = batch.getColumn(index);
        QStringList entries;
        if (auto* values = qobject_cast<ValueColumn*>(column)) {
            for (const Measurement& m : values->measurements()) {
                entries.append(QStringLiteral("%1=%2").arg(m.time).arg(m.value));
            }
        } else {
            for (const Note& note : column->notes()) {
                entries.append(QStringLiteral("%1=%2").arg(note.time).arg(note.text));
            }
        }
        columns.append(QStringLiteral("%1:%2[%3]")
                           .arg(column->name())
                           .arg(int(column->type()))
                           .arg(entries.join(QLatin1Char(','))));
    }
    return columns.join(QLatin1Char(';'));
}

QByteArray current(const QByteArray& declarations, const QByteArray& tuples)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE roastlog3.0>\n<roastlog>"
        + declarations + "<roast>" + tuples + "</roast></roastlog>\n";
}

// The time goes in as given, so a test can pass one that is out of form, such as "1:2:3".
QByteArray tuple(const QByteArray& time, const QByteArray& content)
{
    return "<tuple><time>" + time + "</time>" + content + "</tuple>";
}

// The value is put in as markup and is not escaped, which lets a test place an element inside it.
QByteArray bt(const QByteArray& value)
{
    return "<temperature series=\"BT\">" + value + "</temperature>";
}
}

// Each slot builds what it needs itself, so none depends on the one before. A slot whose name ends
// in _data fills a table, and the slot of the same name without that ending runs once for each
// row.
class RoastLogTest : public QObject
{
    Q_OBJECT

private slots:
    void writesExampleByteForByte();
    void translationIsNotWritten();
    void readsExample();
    void reads_data();
    void reads();
    void writes_data();
    void writes();
    void roundTrips_data();
    void roundTrips();
    void ratesOfOneNameReadBackApart();
    void olderFormatRoundTrip();
    void olderFormatLayouts_data();
    void olderFormatLayouts();
    void truncatedDocumentsKeepWhatCameBefore();
    void damagedBytesKeepWhatCameBefore_data();
    void damagedBytesKeepWhatCameBefore();
    void nonFiniteValuesAreWrittenEmpty();
    void loadingKeepsRemovedColumnsAlive();
    void limitsHostileDocuments();
    void namesAndNotesAreCut_data();
    void namesAndNotesAreCut();
    void fuzzSeedsLoadTheirColumns_data();
    void fuzzSeedsLoadTheirColumns();
    void valueTexts_data();
    void valueTexts();
    void valueTextsOfWrittenNumbers();
};

void RoastLogTest::writesExampleByteForByte()
{
    ExampleBatch example;
    QCOMPARE(example.batch.serialize(), QByteArray(exampleDocument));
}

void RoastLogTest::translationIsNotWritten()
{
    ExampleBatch example;
    // Shifting the batch by 30 seconds changes the times it shows, while the document keeps the
    // times as recorded. Were the shift written, saving and loading again would move the profile.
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
    // The document holds four BT values although three were put in: 315 and 320 were worked out
    // for the tuples at 1500 and 2000, and the measurement at 2500 is gone.
    QCOMPARE(values.size(), 4);
    const QList<qint64> times{0, 1000, 1500, 2000};
    const QList<double> temperatures{300, 310, 315, 320};
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(values.at(i).time, times.at(i));
        QCOMPARE(values.at(i).value, temperatures.at(i));
    }
    auto* rate = qobject_cast<ValueColumn*>(batch.getColumn(1));
    // Three of the four Rate elements are empty. An empty element adds no measurement, so only the
    // 8 at 1000 is left.
    QCOMPARE(rate->measurements().size(), 1);
    QCOMPARE(rate->measurements().constFirst().time, qint64(1000));
    const QList<Note> notes = batch.getColumn(2)->notes();
    // Only "Charge" is in the document. The reader adds "End" itself, at the time of the last
    // tuple.
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0).time, qint64(1500));
    QCOMPARE(notes.at(0).text, QStringLiteral("Charge"));
    QCOMPARE(notes.at(1).time, qint64(2000));
    QCOMPARE(notes.at(1).text, QStringLiteral("End"));
}

void RoastLogTest::reads_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("complete");
    // What a window says of the document as "p.xml"; empty when it is read
    // whole.
    QTest::addColumn<QString>("told");

    const QByteArray btDeclared = "<tempseries name=\"BT\"/>";

    // With the plain "roastlog" document type nothing is declared, and the values go into a column
    // named "Bean". The last tuple names a series, so its temperature is not taken, but its time
    // still counts: "End" stands at 2000.
    QTest::newRow("older format") << QByteArray(
        "<?xml version=\"1.0\"?><!DOCTYPE roastlog><roastlog><roast>"
        "<tuple><time>00:00.000</time><temperature>300</temperature></tuple>"
        "<tuple><time>00:01.000</time><temperature>305.5</temperature>"
        "<annotation>Charge</annotation></tuple>"
        "<tuple><time>00:02.000</time><temperature series=\"BT\">1</temperature>"
        "</tuple></roast></roastlog>")
                                  << QStringLiteral(
                                         "Bean:1[0=300,1000=305.5];Note:4[1000=Charge,2000=End]")
                                  << true << QString();
    // The relative attribute makes Fan a column of type 2 although its value is "no": its presence
    // decides, not what it says. The Note column is there without having been declared.
    QTest::newRow("control series and relative control")
        << current("<controlseries name=\"Gas\"/><controlseries name=\"Fan\"/>",
                   tuple("00:00.000",
                         "<control series=\"Gas\">40</control>"
                         "<control series=\"Fan\" relative=\"no\">2</control>"))
        << QStringLiteral("Gas:3[0=40];Fan:2[0=2];Note:4[0=End]") << true << QString();
    // The n-th element of a name in a tuple feeds the n-th column of that
    // name, any further ones the last.
    const QByteArray rate = "<tempseries name=\"Rate\"/>";
    const auto rateValue = [](const QByteArray& value) {
        return "<temperature series=\"Rate\" relative=\"true\">" + value + "</temperature>";
    };
    // In the first tuple 5 goes to the first Rate column and -2 to the second. Counting starts
    // afresh with each tuple, so 6 and -3 of the second tuple land in the same two columns, and
    // the missing ET there shifts nothing.
    QTest::newRow("series of one name feed their columns in turn")
        << current(btDeclared + rate + "<tempseries name=\"ET\"/>" + rate,
                   tuple("00:00.000",
                         bt("300") + rateValue("5") + "<temperature series=\"ET\">400</temperature>"
                             + rateValue("-2"))
                       + tuple("00:01.000", bt("301") + rateValue("6") + rateValue("-3")))
        << QStringLiteral("BT:1[0=300,1000=301];Rate:2[0=5,1000=6];ET:1[0=400];"
                          "Rate:2[0=-2,1000=-3];Note:4[1000=End]")
        << true << QString();
    // The second column of the name is kept, with nothing in it, so the columns still match their
    // declarations.
    QTest::newRow("fewer elements than columns of a name feed the first")
        << current(btDeclared + btDeclared, tuple("00:00.000", bt("300")))
        << QStringLiteral("BT:1[0=300];BT:1[];Note:4[0=End]") << true << QString();
    // 300 feeds the first column; 301 and 302 both go to the second, at the same time 0. The next
    // tuple begins with the first column again, which is why 303 is found there.
    QTest::newRow("more elements than columns of a name feed the last")
        << current(btDeclared + btDeclared,
                   tuple("00:00.000", bt("300") + bt("301") + bt("302"))
                       + tuple("00:01.000", bt("303")))
        << QStringLiteral("BT:1[0=300,1000=303];BT:1[0=301,0=302];Note:4[1000=End]") << true
        << QString();
    QTest::newRow("a unique name takes every element of a tuple")
        << current(btDeclared, tuple("00:00.000", bt("300") + bt("301")))
        << QStringLiteral("BT:1[0=300,0=301];Note:4[0=End]") << true << QString();
    // Minutes run past 59 and may take more than two digits: 75:00.000 is 75 * 60000 = 4500000,
    // and 100:00.250 is 6000250.
    QTest::newRow("long minutes")
        << current(btDeclared, tuple("75:00.000", bt("400")) + tuple("100:00.250", bt("401")))
        << QStringLiteral("BT:1[4500000=400,6000250=401];Note:4[6000250=End]") << true << QString();
    // A value is filed under the time read last. Before any time element that is 0, so 300 stands
    // at 0 and 301, which follows the element, at 1000.
    QTest::newRow("values before any time")
        << current(btDeclared,
                   "<tuple>" + bt("300") + "<time>00:01.000</time>" + bt("301") + "</tuple>")
        << QStringLiteral("BT:1[0=300,1000=301];Note:4[1000=End]") << true << QString();
    // Text that is no number still leaves a measurement, of 0, whereas an empty element leaves
    // none: there is an entry at 0 but not at 1000.
    QTest::newRow("not a number reads as 0, empty adds nothing")
        << current(btDeclared,
                   tuple("00:00.000", bt("hot")) + tuple("00:01.000", bt(""))
                       + tuple("00:02.000", bt(" 12.5 ")))
        << QStringLiteral("BT:1[0=0,2000=12.5];Note:4[2000=End]") << true << QString();
    QTest::newRow("non-finite numbers read as 0")
        << current(btDeclared,
                   tuple("00:00.000", bt("1e999")) + tuple("00:01.000", bt("nan"))
                       + tuple("00:02.000", bt("-inf")))
        << QStringLiteral("BT:1[0=0,1000=0,2000=0];Note:4[2000=End]") << true << QString();
    // The skipped element is passed over together with the child inside it. In a declared series,
    // a child inside a value ends the reading, as the row "markup in a value" shows.
    QTest::newRow("undeclared series skipped")
        << current(btDeclared,
                   tuple("00:00.000", "<temperature series=\"ET\">1<b/></temperature>" + bt("2")))
        << QStringLiteral("BT:1[0=2];Note:4[0=End]") << true << QString();
    // Notes go into the one Note column whatever series they name. The tuple at 500 has no
    // temperature, so BT has no entry for that time.
    QTest::newRow("annotation series ignored")
        << current(btDeclared,
                   tuple("00:00.500", "<annotation series=\"Other\">Fan</annotation>")
                       + tuple("00:01.000", bt("1")))
        << QStringLiteral("BT:1[1000=1];Note:4[500=Fan,1000=End]") << true << QString();
    // The closing "End" takes the place of a note at the time of the last tuple, so "Drop" does
    // not survive the reading.
    QTest::newRow("End replaces a last note at the same time")
        << current(btDeclared, tuple("00:01.000", bt("1") + "<annotation>Drop</annotation>"))
        << QStringLiteral("BT:1[1000=1];Note:4[1000=End]") << true << QString();
    QTest::newRow("End already there")
        << current(btDeclared, tuple("00:01.000", bt("1") + "<annotation>End</annotation>"))
        << QStringLiteral("BT:1[1000=1];Note:4[1000=End]") << true << QString();
    QTest::newRow("other elements are scanned")
        << current(btDeclared,
                   "<extra>" + tuple("00:03.000", "<wrap>" + bt("7") + "</wrap>") + "</extra>")
        << QStringLiteral("BT:1[3000=7];Note:4[3000=End]") << true << QString();
    // The root's name is not checked: declarations and tuples count wherever
    // they stand.
    QTest::newRow("other root element")
        << QByteArray(
               "<?xml version=\"1.0\"?><!DOCTYPE roastlog3.0><html><body><tempseries name=\"BT\"/>"
               "<roast><tuple><time>00:00.000</time>"
               + bt("300") + "</tuple></roast></body></html>")
        << QStringLiteral("BT:1[0=300];Note:4[0=End]") << true << QString();
    // Only the document type "roastlog" selects the older format. Another name is read like the
    // current one, with its declarations: the column is BT and not Bean.
    QTest::newRow("other document type")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE html><html><tempseries name=\"BT\"/>"
                      "<roast><tuple><time>00:01.000</time>"
                      + bt("300") + "</tuple></roast></html>")
        << QStringLiteral("BT:1[1000=300];Note:4[1000=End]") << true << QString();
    QTest::newRow("internal entity expanded")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE roastlog3.0 [<!ENTITY c \"Charge\">]>"
                      "<roastlog><tempseries name=\"BT\"/><roast><tuple><time>00:00.500</time>"
                      "<annotation>&c;</annotation></tuple><tuple><time>00:01.000</time></tuple>"
                      "</roast></roastlog>")
        << QStringLiteral("BT:1[];Note:4[500=Charge,1000=End]") << true << QString();

    // Faults: what was read before stays, without the closing "End" note.
    QTest::newRow("no document type")
        << QByteArray("<roastlog><roast/></roastlog>") << QString() << false
        << QStringLiteral(
               "\"p.xml\" was not loaded: it has no document type declaration, as a roast log "
               "has.");
    // The fault is found at the very first character, before any column was set up, so the batch
    // stays empty.
    QTest::newRow("not XML")
        << QByteArray("BT,300\n") << QString() << false
        << QStringLiteral(
               "\"p.xml\" was not loaded: its XML is not well-formed at line 1, column 1 (Start "
               "tag expected).");
    QTest::newRow("empty") << QByteArray() << QString() << false
                           << QStringLiteral("\"p.xml\" was not loaded: it is empty.");
    // The column is the length of what is there: 21 for the XML declaration, 22 for the document
    // type, 10 for the root, 23 for the declared series and 11 for the tag cut short make 87.
    // There is no Note column yet, since the roast element was not reached.
    QTest::newRow("error before roast")
        << QByteArray(
               "<?xml version=\"1.0\"?><!DOCTYPE roastlog3.0><roastlog><tempseries name=\"BT\"/><tempseries")
        << QStringLiteral("BT:1[]") << false
        << QStringLiteral("\"p.xml\" was not loaded: it ends early, at line 1, column 87.");
    // The document is well-formed, but without a roast element it counts as not loaded; its
    // declared column stays, empty.
    QTest::newRow("no roast element")
        << QByteArray(
               "<?xml version=\"1.0\"?><!DOCTYPE roastlog3.0><roastlog><tempseries name=\"BT\"/></roastlog>")
        << QStringLiteral("BT:1[]") << false
        << QStringLiteral(
               "\"p.xml\" was not loaded: it has no roast element, which holds a roast log's "
               "data.");
    // The first two lines take 39 and 23 bytes, which leaves 200 - 62 = 138 of the third, the
    // column named in the message. The cut falls in the time of the second tuple, so only the
    // first tuple's value is kept.
    QTest::newRow("truncated in a tuple")
        << current(btDeclared, tuple("00:00.000", bt("300")) + tuple("00:01.000", bt("310")))
               .left(200)
        << QStringLiteral("BT:1[0=300];Note:4[]") << false
        << QStringLiteral("\"p.xml\" was read only in part: it ends early, at line 3, column 138.");
    // The 3 read before the child element is dropped with the rest, as half a value must not pass
    // for a whole one. The column given, 178, is the one just after that child.
    QTest::newRow("markup in a value")
        << current(btDeclared, tuple("00:00.000", bt("300")) + tuple("00:01.000", bt("3<x/>1")))
        << QStringLiteral("BT:1[0=300];Note:4[]") << false
        << QStringLiteral(
               "\"p.xml\" was read only in part: its XML is not well-formed at line 3, column "
               "178 (Expected character data).");
    QTest::newRow("time out of form")
        << current(btDeclared, tuple("00:00.000", bt("300")) + tuple("1:2:3", bt("310")))
        << QStringLiteral("BT:1[0=300];Note:4[]") << false
        << QStringLiteral("\"p.xml\" was read only in part: it has a time at line 3 that is not "
                          "minutes:seconds.milliseconds within a day.");
    // Only a time earlier than the one before is a fault. Two tuples with the same time are
    // accepted, as limitsHostileDocuments() relies on.
    QTest::newRow("time going back")
        << current(btDeclared, tuple("00:02.000", bt("300")) + tuple("00:01.000", bt("310")))
        << QStringLiteral("BT:1[2000=300];Note:4[]") << false
        << QStringLiteral(
               "\"p.xml\" was read only in part: its times go back at line 3, from 00:02.000 to "
               "00:01.000.");
    // A day has 1440 minutes, so the 100 minutes of a row above pass. The figure here would come
    // to about 6 * 10^13 milliseconds, far beyond 32 bits, and gets the same message as a time
    // that is out of form.
    QTest::newRow("time beyond a day")
        << current(btDeclared, tuple("00:00.000", bt("300")) + tuple("999999999:00.000", bt("310")))
        << QStringLiteral("BT:1[0=300];Note:4[]") << false
        << QStringLiteral("\"p.xml\" was read only in part: it has a time at line 3 that is not "
                          "minutes:seconds.milliseconds within a day.");
    // The bytes are plain ASCII and would be valid UTF-8; the declared encoding alone has the
    // document refused. ISO-8859-1, by contrast, is read, as a row of namesAndNotesAreCut_data()
    // shows.
    QTest::newRow("encoding that is not read")
        << QByteArray(current(btDeclared, tuple("00:00.000", bt("300"))))
               .replace("UTF-8", "windows-1252")
        << QString() << false
        << QStringLiteral("\"p.xml\" was not loaded: it begins with text in an encoding other "
                          "than UTF-8.");
    const QByteArray latin1 = "<?xml version=\"1.0\"?><!DOCTYPE roastlog3.0><roastlog>"
                              "<tempseries name=\"BT\"/><roast>"
        + tuple("00:00.000", bt("300")) + tuple("00:01.000", "<annotation>Caf\xe9</annotation>")
        + tuple("00:02.000", bt("310")) + "</roast></roastlog>";
    // The good tuple at 2000 after the bad byte is lost as well, so the reading stops at that byte
    // instead of skipping it. The offset expected in the message is looked up in the document,
    // counted from 0.
    QTest::newRow("Latin-1 letter without a declared encoding")
        << latin1 << QStringLiteral("BT:1[0=300];Note:4[]") << false
        << QStringLiteral("\"p.xml\" was read only in part: it is read only as far as byte %1, "
                          "where text that is not UTF-8 begins.")
               .arg(latin1.indexOf('\xe9'));
    // The reference yields no text: "a", the reference and "b" give the note "ab". It is not a
    // fault either, so the rest is read and the closing "End" is added.
    QTest::newRow("external entity not expanded") << QByteArray(
        "<?xml version=\"1.0\"?><!DOCTYPE roastlog3.0 [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
        "<roastlog><tempseries name=\"BT\"/><roast><tuple><time>00:00.000</time>"
        "<annotation>a&x;b</annotation></tuple><tuple><time>00:01.000</time></tuple>"
        "</roast></roastlog>") << QStringLiteral("BT:1[];Note:4[0=ab,1000=End]")
                                                  << true << QString();
    // Each level holds sixteen of the one below: 40 characters become 640, 10240, 163840 and
    // 2621440, and the four references in the note would give over ten million. The error stands
    // at column 432, right after the first of these references, so the expansion is refused there.
    QTest::newRow("entity expansion bomb")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE roastlog3.0 ["
                      "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                      "<roastlog><tempseries name=\"BT\"/><roast><tuple><time>00:00.000</time>"
                      "<annotation>&e;&e;&e;&e;</annotation></tuple></roast></roastlog>")
        << QStringLiteral("BT:1[];Note:4[]") << false
        << QStringLiteral(
               "\"p.xml\" was read only in part: its XML is not well-formed at line 1, column "
               "432 (Entity expands to more characters than the entity expansion limit).");
}

void RoastLogTest::reads()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    QFETCH(bool, complete);
    QFETCH(QString, told);

    // The spies and the message capture have to be in place before load(), which does its work and
    // emits its signals before it returns.
    Batch batch;
    QSignalSpy loaded(&batch, &Batch::batchLoaded);
    QSignalSpy cleared(&batch, &Batch::cleared);
    MessageCapture log;
    const RoastLogOutcome outcome = load(batch, document);
    QCOMPARE(summary(batch), expected);
    // The clearing at the start emits one of each; a complete read one more.
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(loaded.size(), complete ? 2 : 1);
    QCOMPARE(outcome.message(QStringLiteral("p.xml")), told);
    // In this table a row has an empty message exactly when the document is read whole, and the
    // outcome's extent has to agree with that.
    QCOMPARE(outcome.extent() == RoastLogOutcome::Extent::Whole, told.isEmpty());
    // Every reason is logged, and nothing else.
    QStringList logged;
    // The log has each reason on a line of its own, in the order of the outcome, whereas the
    // message for the user joins them into one sentence.
    for (const QString& reason : outcome.reasons()) {
        logged.append(QStringLiteral("Roast log: ") + reason);
    }
    QCOMPARE(log.messages(), logged);
}

void RoastLogTest::writes_data()
{
    QTest::addColumn<QList<Measurement>>("values");
    QTest::addColumn<QList<Note>>("notes");
    QTest::addColumn<QStringList>("tupleTimes");

    // Even a batch without any measurement gets a tuple, at 0.
    QTest::newRow("empty batch") << QList<Measurement>() << QList<Note>()
                                 << QStringList{QStringLiteral("00:00.000")};
    // The grid stops at 2000, the last whole second not after 2999. The measurement at 2999 gets
    // no tuple of its own, since only a note brings in a time between the seconds.
    QTest::newRow("grid up to the last whole second")
        << QList<Measurement>{{0, 1}, {2999, 2}} << QList<Note>()
        << QStringList{QStringLiteral("00:00.000"), QStringLiteral("00:01.000"),
                       QStringLiteral("00:02.000")};
    QTest::newRow("note on a whole second joins its grid tuple")
        << QList<Measurement>{{0, 1}, {3000, 2}} << QList<Note>{{2000, QStringLiteral("A")}}
        << QStringList{QStringLiteral("00:00.000"), QStringLiteral("00:01.000"),
                       QStringLiteral("00:02.000"), QStringLiteral("00:03.000")};
    // 250, 999 and 1500 each get a tuple in order of time, among those of the grid. The last lies
    // after the final measurement and is written all the same.
    QTest::newRow("notes between and after the grid")
        << QList<Measurement>{{0, 1}, {1000, 2}}
        << QList<Note>{{250, QStringLiteral("A")},
                       {999, QStringLiteral("B")},
                       {1500, QStringLiteral("C")}}
        << QStringList{QStringLiteral("00:00.000"), QStringLiteral("00:00.250"),
                       QStringLiteral("00:00.999"), QStringLiteral("00:01.000"),
                       QStringLiteral("00:01.500")};
}

void RoastLogTest::writes()
{
    QFETCH(QList<Measurement>, values);
    QFETCH(QList<Note>, notes);
    QFETCH(QStringList, tupleTimes);

    Batch batch;
    ValueColumn column(QStringLiteral("BT"));
    NoteColumn noteColumn(QStringLiteral("Note"));
    // A plain BatchColumn is neither a value nor a note column. It stands between the other two to
    // show that the writer passes over it without disturbing them.
    BatchColumn unknown(QStringLiteral("Unknown"));
    batch.addColumn(&column);
    batch.addColumn(&unknown);
    batch.addColumn(&noteColumn);
    for (const Measurement& m : values) {
        column.input(m);
    }
    for (const Note& n : notes) {
        noteColumn.input(n);
    }

    const QByteArray document = batch.serialize();
    QVERIFY(!document.contains("Unknown"));
    QStringList written;
    // Uses Qt's own XML reader and not the one under test, so an error shared by the writer and
    // the roast log reader would not cancel out.
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && xml.name() == QLatin1String("time")) {
            written.append(xml.readElementText());
        }
    }
    // The loop ends at an error as well, because atEnd() is true then too. Without this check a
    // broken document could pass on the times found before the fault.
    QVERIFY(!xml.hasError());
    QCOMPARE(written, tupleTimes);
    // Each note is written once, in the tuple of its own time.
    QCOMPARE(document.count("<annotation"), notes.size());
}

void RoastLogTest::roundTrips_data()
{
    QTest::addColumn<QList<Note>>("notes");
    QTest::addColumn<QList<Note>>("expected");

    // Characters that could end the text or be taken for markup, characters of several bytes, and
    // blanks at both ends that must not be trimmed.
    const QList<Note> markup{{500, QStringLiteral("<b>1 & 2</b> \"quoted\" 'single'")},
                             {1000, QStringLiteral("line one\nline two\ttab")},
                             {1200, QStringLiteral("Röstgrad ☕ 🔥")},
                             {1300, QStringLiteral("  padded  ")},
                             {1400, QStringLiteral("]]> and &amp;")}};
    QTest::newRow("markup and unicode") << markup << markup;
    // XML 1.0 has no way to hold these characters, not even as references, so they are left out.
    // The second note consists of nothing else and disappears altogether, which is why one note is
    // expected from two.
    QTest::newRow("control characters are dropped")
        << QList<Note>{{500, QStringLiteral("bell\x07 and nul") + QChar(0) + QStringLiteral("!")},
                       {1000, QString(QChar(0x1B))}}
        << QList<Note>{{500, QStringLiteral("bell and nul!")}};
    // An XML parser turns a bare carriage return, alone or before a line feed, into a line feed.
    // The note comes back unchanged only if the writer puts such a character as a reference.
    QTest::newRow("carriage return") << QList<Note>{{500, QStringLiteral("a\r\nb\rc")}}
                                     << QList<Note>{{500, QStringLiteral("a\r\nb\rc")}};
}

void RoastLogTest::roundTrips()
{
    QFETCH(QList<Note>, notes);
    QFETCH(QList<Note>, expected);

    Batch batch;
    // The name goes into an attribute, where quotes and angle brackets need escaping and where a
    // parser would turn a bare tab or line feed into a blank.
    ValueColumn column(QStringLiteral("BT \"<&>\"\ttab\nline"));
    ValueColumn gas(QStringLiteral("Gas"));
    ValueColumn rate(QStringLiteral("Rate"));
    NoteColumn noteColumn(QStringLiteral("Note"));
    gas.setType(Series_Control);
    rate.setType(Series_RelativeTemperature);
    for (BatchColumn* c : std::initializer_list<BatchColumn*>{&column, &gas, &rate, &noteColumn}) {
        batch.addColumn(c);
    }
    for (qint64 t = 0; t <= 3000; t += 500) {
        // Thirds have no short decimal form, so these values show whether the writer gives enough
        // digits.
        column.input(Measurement{t, 200.0 + double(t) / 3.0});
        gas.input(Measurement{t, double(t % 7)});
        rate.input(Measurement{t, -1.0 / 3.0});
    }
    for (const Note& n : notes) {
        noteColumn.input(n);
    }

    const QByteArray document = batch.serialize();
    Batch loaded;
    load(loaded, document);
    QCOMPARE(loaded.columns(), 4);
    for (int index = 0; index < 4; ++index) {
        QCOMPARE(loaded.columnName(index), batch.columnName(index));
        QCOMPARE(loaded.columnType(index), batch.columnType(index));
    }
    // Every written value reads back as the same double.
    for (qint64 t = 0; t <= 3000; t += 1000) {
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(loaded.untranslatedValue(t, index).toDouble(),
                     batch.untranslatedValue(t, index).toDouble());
        }
    }
    QList<Note> read = loaded.getColumn(3)->notes();
    QVERIFY(!read.isEmpty());
    // Taking the note off checks that "End" was added and leaves the notes that came from the
    // document itself.
    QCOMPARE(read.takeLast().text, QStringLiteral("End"));
    QCOMPARE(read.size(), expected.size());
    for (int i = 0; i < read.size(); ++i) {
        QCOMPARE(read.at(i).time, expected.at(i).time);
        QCOMPARE(read.at(i).text, expected.at(i).text);
    }
    // Writing what was read gives the same document, save for the "End" note.
    loaded.getColumn(3)->clear();
    for (const Note& n : std::as_const(read)) {
        qobject_cast<NoteColumn*>(loaded.getColumn(3))->input(n);
    }
    QCOMPARE(loaded.serialize(), document);
}

// Two channels whose rates keep the default name, as the roaster records
// them: each rate reads back into its own column.
void RoastLogTest::ratesOfOneNameReadBackApart()
{
    Batch batch;
    ValueColumn bean(QStringLiteral("Bean"));
    ValueColumn beanRate(QStringLiteral("Rate"));
    ValueColumn air(QStringLiteral("Air"));
    ValueColumn airRate(QStringLiteral("Rate"));
    NoteColumn notes(QStringLiteral("Note"));
    for (BatchColumn* c :
         std::initializer_list<BatchColumn*>{&bean, &beanRate, &air, &airRate, &notes}) {
        batch.addColumn(c);
    }
    // The four series have different courses, and the two rates have opposite slopes, so values
    // that end up in the wrong column of the shared name cannot pass.
    beanRate.setType(Series_RelativeTemperature);
    airRate.setType(Series_RelativeTemperature);
    for (qint64 t = 0; t <= 5000; t += 500) {
        bean.input(Measurement{t, 300.0 + double(t) / 100.0});
        beanRate.input(Measurement{t, 18.0 - double(t) / 1000.0});
        air.input(Measurement{t, 450.0});
        airRate.input(Measurement{t, -4.0 + double(t) / 250.0});
    }
    notes.input(Note{2500, QStringLiteral("Charge")});

    Batch loaded;
    load(loaded, batch.serialize());
    QCOMPARE(loaded.columns(), 5);
    // The fifth column is left out, since the notes read back have an "End" more than those
    // written.
    for (int index = 0; index < 4; ++index) {
        QCOMPARE(loaded.columnName(index), batch.columnName(index));
        QCOMPARE(loaded.columnType(index), batch.columnType(index));
        for (qint64 t = 0; t <= 5000; t += 1000) {
            QCOMPARE(loaded.untranslatedValue(t, index), batch.untranslatedValue(t, index));
        }
    }
    // The note at 2500 gives that time a tuple although it is no whole second. The air rate there
    // is -4 + 2500 / 250 = 6, while the bean rate of the same name is 18 - 2.5 = 15.5.
    QCOMPARE(loaded.untranslatedValue(2500, 3).toDouble(), 6.0);
}

void RoastLogTest::olderFormatRoundTrip()
{
    // The value at 400 lies off the grid of whole seconds and outlasts the saving only because the
    // note at the same time brings a tuple with it.
    const QByteArray older = "<?xml version=\"1.0\"?><!DOCTYPE roastlog><roastlog><roast>"
                             "<tuple><time>00:00.000</time><temperature>300</temperature></tuple>"
                             "<tuple><time>00:00.400</time><temperature>302</temperature>"
                             "<annotation>Charge &amp; go</annotation></tuple>"
                             "<tuple><time>00:01.000</time><temperature>305.5</temperature></tuple>"
                             "<tuple><time>00:02.000</time><temperature>311</temperature></tuple>"
                             "</roast></roastlog>";
    Batch first;
    load(first, older);
    const QString read = QStringLiteral("Bean:1[0=300,400=302,1000=305.5,2000=311];"
                                        "Note:4[400=Charge & go,2000=End]");
    QCOMPARE(summary(first), read);

    // Saved again it is a current document that reads back the same.
    const QByteArray written = first.serialize();
    QVERIFY(
        written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE roastlog3.0>\n"));
    QVERIFY(written.contains("<tempseries name=\"Bean\"/>"));
    QVERIFY(written.contains("<noteseries name=\"Note\"/>"));
    Batch second;
    load(second, written);
    QCOMPARE(summary(second), read);
    // The second writing changes nothing more: "End" is already there as a note at the last time,
    // and reading puts it in the same place.
    QCOMPARE(second.serialize(), written);
}

// However an older file is laid out, it is read as the older format: Qt
// hands the declaration over with the whitespace that came before it.
void RoastLogTest::olderFormatLayouts_data()
{
    QTest::addColumn<QByteArray>("document");
    const QByteArray lines[] = {
        "<?xml version=\"1.0\"?>",
        "<!DOCTYPE roastlog>",
        "<roastlog>",
        "<roast>",
        "<tuple><time>00:00.000</time><temperature>300</temperature></tuple>",
        "<tuple>",
        "<time>00:01.000</time>",
        "<temperature>305.5</temperature>",
        "<annotation>Charge</annotation>",
        "</tuple>",
        "<tuple><time>00:02.000</time><temperature>311</temperature></tuple>",
        "</roast>",
        "</roastlog>"};
    // How deep each of the thirteen lines is nested, in the same order as the lines above; a line
    // added there needs its depth here and a new bound in the loop.
    const int depth[] = {0, 0, 0, 1, 2, 2, 3, 3, 3, 2, 2, 1, 0};
    QByteArray oneLine, newlines, indented, crlf, withoutDeclaration;
    for (int i = 0; i < 13; ++i) {
        oneLine += lines[i];
        newlines += lines[i] + '\n';
        indented += QByteArray(depth[i] * 4, ' ') + lines[i] + '\n';
        crlf += QByteArray(depth[i], '\t') + lines[i] + "\r\n";
        // An XML declaration may stand only at the very start of a document. This variant begins
        // with white space, so it has to do without that first line.
        if (i > 0) {
            withoutDeclaration += "\n  " + lines[i];
        }
    }
    QTest::newRow("one line") << oneLine;
    QTest::newRow("several lines") << newlines;
    QTest::newRow("indented") << indented;
    QTest::newRow("tabs and CRLF") << crlf;
    QTest::newRow("no XML declaration, whitespace first") << withoutDeclaration;
    // The replacement is made on a copy, so the row "several lines" keeps its document as it is.
    QTest::newRow("blanks inside the declaration")
        << QByteArray(newlines).replace("<!DOCTYPE roastlog>", "<!DOCTYPE  roastlog >");
}

void RoastLogTest::olderFormatLayouts()
{
    QFETCH(QByteArray, document);
    Batch batch;
    load(batch, document);
    // One result for all rows: the layout must make no difference. Were the document type not
    // recognised, the file would be read as the current format, where no Bean column is declared.
    QCOMPARE(summary(batch),
             QStringLiteral("Bean:1[0=300,1000=305.5,2000=311];"
                            "Note:4[1000=Charge,2000=End]"));
}

void RoastLogTest::truncatedDocumentsKeepWhatCameBefore()
{
    // A profile cut off anywhere, as a full disk or an interrupted copy
    // leaves it: the values read are the first ones of the whole profile,
    // each as written, and the profile is never announced as complete.
    Batch batch;
    ValueColumn beans(QStringLiteral("BT"));
    ValueColumn gas(QStringLiteral("Gas"));
    NoteColumn notes(QStringLiteral("Note"));
    gas.setType(Series_Control);
    batch.addColumn(&beans);
    batch.addColumn(&gas);
    batch.addColumn(&notes);
    for (qint64 t = 0; t <= 6000; t += 250) {
        beans.input(Measurement{t, 200.0 + double(t) / 7.0});
        // The division is one of integers, so the gas goes up in steps, from 0 to 6, once a
        // second.
        gas.input(Measurement{t, double(t / 1000)});
    }
    notes.input(Note{2500, QStringLiteral("Charge <now>")});
    const QByteArray document = batch.serialize();
    Batch whole;
    load(whole, document);
    const QString complete = summary(whole);

    const QByteArray closing = "</roastlog>";
    // The end is taken after the closing tag and not after the line feed behind it, because a
    // document that lacks only the line feed is complete.
    const qsizetype end = document.lastIndexOf(closing) + closing.size();
    // Goes through the document seven bytes at a time, to keep the number of loads low, and byte
    // by byte over the last forty, where the closing tags are and the document comes closest to
    // being complete.
    for (qsizetype length = 0; length<end; length += length> end - 40 ? 1 : 7) {
        Batch cut;
        QSignalSpy loaded(&cut, &Batch::batchLoaded);
        load(cut, document.left(length));
        // One signal, from the clearing at the start, even when just the final bracket of the
        // document is missing.
        QCOMPARE(loaded.size(), 1);
        // The cut came before the first series was declared, so there is nothing to compare.
        if (cut.columns() == 0) {
            continue;
        }
        for (int index = 0; index < cut.columns(); ++index) {
            QCOMPARE(cut.columnName(index), whole.columnName(index));
            BatchColumn* column = cut.getColumn(index);
            BatchColumn* full = whole.getColumn(index);
            if (auto* values = qobject_cast<ValueColumn*>(column)) {
                const QList<Measurement> read = values->measurements();
                const QList<Measurement> all = qobject_cast<ValueColumn*>(full)->measurements();
                QVERIFY(read.size() <= all.size());
                // The measurements read must be the first ones of the whole profile. Comparing
                // each value also catches a number cut in the middle, which must be dropped and
                // not be read as a shorter number.
                for (qsizetype i = 0; i < read.size(); ++i) {
                    QCOMPARE(read.at(i).time, all.at(i).time);
                    QCOMPARE(read.at(i).value, all.at(i).value);
                }
            } else {
                const QList<Note> read = column->notes();
                // The only note a cut document may give is the one at 2500, and that one whole.
                // "End" must not appear, since it would mark the profile as finished.
                QVERIFY(read.size() <= 1);
                for (const Note& note : read) {
                    QCOMPARE(note.time, qint64(2500));
                    QCOMPARE(note.text, QStringLiteral("Charge <now>"));
                }
            }
        }
    }
    // Makes sure that the profile used for comparison was itself read to the end, with both of its
    // notes.
    QVERIFY(complete.endsWith(QStringLiteral("2500=Charge <now>,6000=End]")));
}

void RoastLogTest::damagedBytesKeepWhatCameBefore_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("told");

    // A good ten-minute profile of 601 tuples, its last note at the end.
    Batch batch;
    ValueColumn beans(QStringLiteral("BT"));
    NoteColumn notes(QStringLiteral("Note"));
    batch.addColumn(&beans);
    batch.addColumn(&notes);
    // Measurements come every half second, but tuples only every second, from 0 to 600, hence 601.
    // The last value is 200 + 600000 / 3000 = 400, which the test below looks for.
    for (qint64 t = 0; t <= 600000; t += 500) {
        beans.input(Measurement{t, 200.0 + double(t) / 3000.0});
    }
    notes.input(Note{600000, QStringLiteral("Drop")});
    const QByteArray whole = batch.serialize();
    QVERIFY(whole.endsWith("</roastlog>\n"));
    // Where the last note's text begins, so the offset expected for the byte changed inside it can
    // be worked out.
    const qsizetype drop = whole.indexOf("Drop");

    // The document is complete before the bad byte, so the read is announced as complete while the
    // message still says "only in part". The byte is the first one after the document, at an
    // offset equal to its size. The single note is "End", which took the place of "Drop" at the
    // same time.
    QTest::newRow("a stray byte after the end")
        << whole + '\xff' << QStringLiteral("BT:1:601;Note:4:1") << true
        << QStringLiteral("\"p.xml\" was read only in part: it is read only as far as byte %1, "
                          "where text that is not UTF-8 begins.")
               .arg(whole.size());
    // The changed letter is the third of the note, hence drop + 2. The temperature of the last
    // tuple stands before its note, so all 601 values are kept, but the note is lost and no "End"
    // follows.
    QTest::newRow("a Latin-1 letter in the last note")
        << QByteArray(whole).replace("Drop", "Dr\xf4p") << QStringLiteral("BT:1:601;Note:4:0")
        << false
        << QStringLiteral("\"p.xml\" was read only in part: it is read only as far as byte %1, "
                          "where text that is not UTF-8 begins.")
               .arg(drop + 2);
    // These are the first two bytes of a character of three. The offset named is the one where the
    // character begins, not the one where the bytes run out.
    QTest::newRow("a character cut short at the end")
        << whole + "\xe2\x82" << QStringLiteral("BT:1:601;Note:4:1") << true
        << QStringLiteral("\"p.xml\" was read only in part: it is read only as far as byte %1, "
                          "where text that is not UTF-8 begins.")
               .arg(whole.size());
}

// One bad byte loses only what follows it: the rest of the profile reads as
// it would without it.
void RoastLogTest::damagedBytesKeepWhatCameBefore()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, shape);
    QFETCH(bool, complete);
    QFETCH(QString, told);

    Batch batch;
    QSignalSpy loaded(&batch, &Batch::batchLoaded);
    const RoastLogOutcome outcome = load(batch, document);
    QCOMPARE(batchShape(batch), shape);
    QCOMPARE(loaded.size(), complete ? 2 : 1);
    QCOMPARE(outcome.message(QStringLiteral("p.xml")), told);
    auto* beans = qobject_cast<ValueColumn*>(batch.getColumn(0));
    QVERIFY(beans);
    // In each of the rows the damage comes after the last temperature, so the profile's final
    // value has to be there.
    QCOMPARE(beans->measurements().constLast().time, qint64(600000));
    QCOMPARE(beans->measurements().constLast().value, 400.0);
}

void RoastLogTest::nonFiniteValuesAreWrittenEmpty()
{
    Batch batch;
    ValueColumn column(QStringLiteral("BT"));
    batch.addColumn(&column);
    column.input(Measurement{0, 1e300});
    // Written as a word, such a value would be read back as 0, a temperature nobody measured. Left
    // empty, the element adds nothing, so reading gives entries only at 0 and 3000.
    column.input(Measurement{1000, std::numeric_limits<double>::quiet_NaN()});
    column.input(Measurement{2000, -std::numeric_limits<double>::infinity()});
    column.input(Measurement{3000, 5e-324});
    const QByteArray document = batch.serialize();
    QVERIFY(document.contains("<temperature series=\"BT\">1e+300</temperature>"));
    QCOMPARE(document.count("<temperature series=\"BT\"></temperature>"), 2);

    Batch loaded;
    load(loaded, document);
    // The summary shows 4.94066e-324 because it rounds to six digits. The document has the short
    // form, and the value itself is compared on the next line.
    QCOMPARE(summary(loaded), QStringLiteral("BT:1[0=1e+300,3000=4.94066e-324];Note:4[3000=End]"));
    QCOMPARE(qobject_cast<ValueColumn*>(loaded.getColumn(0))->measurements().constLast().value,
             5e-324);
}

void RoastLogTest::loadingKeepsRemovedColumnsAlive()
{
    Batch batch;
    load(batch, QByteArray(exampleDocument));
    // A guarded pointer turns null when the column is deleted, so it can show whether the second
    // load leaves the column in existence.
    QPointer<BatchColumn> first = batch.getColumn(0);
    load(batch, QByteArray(exampleDocument));
    // Carries out deletions asked for with deleteLater() at once. Without it the column would
    // still exist at the next check even if the load had scheduled it for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    QVERIFY(batch.getColumn(0) != first);
    // The replaced column is still there but has been emptied, while the new one at the same place
    // holds the profile up to 2000.
    QCOMPARE(first->maxTime(), qint64(0));
    QCOMPARE(batch.getColumn(0)->maxTime(), qint64(2000));
}

void RoastLogTest::limitsHostileDocuments()
{
    QByteArray declarations;
    QByteArray values;
    for (int i = 0; i < RoastLogReader::maximumColumns + 50; ++i) {
        declarations += "<tempseries name=\"c" + QByteArray::number(i) + "\"/>";
        // The first tuple has a value for each declared series, so the reader also meets values
        // whose series it did not take in.
        values += "<temperature series=\"c" + QByteArray::number(i) + "\">1</temperature>";
    }
    QByteArray tuples;
    for (int i = 0; i < RoastLogReader::maximumNotes + 20; ++i) {
        // The notes are one millisecond apart, which keeps the times from going back. The first of
        // them stands at 0, the same time as the tuple with the values.
        tuples += tuple(formatSerializedTime(i).toLatin1(), "<annotation>n</annotation>");
    }
    Batch batch;
    MessageCapture log;
    const RoastLogOutcome outcome =
        load(batch, current(declarations, tuple("00:00.000", values) + tuples));
    // The extra column is the one for the notes, which does not count towards the limit on series.
    QCOMPARE(batch.columns(), RoastLogReader::maximumColumns + 1);
    // The last note read gives way to the closing "End" at its time.
    QCOMPARE(batch.getColumn(RoastLogReader::maximumColumns)->notes().size(),
             RoastLogReader::maximumNotes + 1);
    QCOMPARE(
        log.messages(),
        (QStringList{QStringLiteral("Roast log: 50 series beyond the first 128 are not read"),
                     QStringLiteral("Roast log: 20 notes beyond the first 100000 are not read")}));
    QCOMPARE(outcome.message(QStringLiteral("many.xml")),
             QStringLiteral("\"many.xml\" was read only in part: 50 series beyond the first 128 "
                            "are not read; 20 notes beyond the first 100000 are not read."));

    // A document larger than any roast is not read at all.
    log.clear();
    // One byte over the limit, and nothing but blanks: the size is the reason given, not the lack
    // of a roast log. The columns of the load before are gone, so a refused document does not
    // leave the old profile standing.
    const RoastLogOutcome large =
        load(batch, QByteArray(RoastLogReader::maximumDocumentBytes + 1, ' '));
    QCOMPARE(batch.columns(), 0);
    QCOMPARE(large.message(QStringLiteral("large.xml")),
             QStringLiteral("\"large.xml\" was not loaded: it is larger than the 64 MB a profile "
                            "may take."));
    QCOMPARE(
        log.messages(),
        QStringList{QStringLiteral("Roast log: it is larger than the 64 MB a profile may take")});

    // Within the limits nothing is logged.
    log.clear();
    const RoastLogOutcome whole = load(batch, QByteArray(exampleDocument));
    QCOMPARE(log.messages(), QStringList());
    QCOMPARE(whole.extent(), RoastLogOutcome::Extent::Whole);
    QCOMPARE(whole.message(QStringLiteral("example.xml")), QString());
}

void RoastLogTest::namesAndNotesAreCut_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("told");

    const int nameBound = RoastLogBounds::maximumNameCharacters;
    const int noteBound = RoastLogReader::maximumNoteCharacters;
    // A series of that name (as written in markup) with a value in each of
    // three tuples, and the notes in the first two (the third takes "End").
    const auto profile = [](const QByteArray& name, const QList<QByteArray>& notes,
                            const QByteArray& encoding = "UTF-8") {
        // The same name is written in the declaration and in each value. After cutting, the values
        // are found only if both places are cut in the same way.
        QByteArray tuples;
        for (int i = 0; i < 3; ++i) {
            tuples += tuple("00:0" + QByteArray::number(i) + ".000",
                            "<temperature series=\"" + name + "\">30" + QByteArray::number(i)
                                + "</temperature>"
                                + (i < notes.size() ? "<annotation>" + notes.at(i) + "</annotation>"
                                                    : QByteArray()));
        }
        // The encoding is exchanged in the finished document, so neither the name nor the notes
        // may contain the text "UTF-8".
        return current("<tempseries name=\"" + name + "\"/>", tuples).replace("UTF-8", encoding);
    };
    // One cut is reported for the series, although its name also stands in three values.
    const QString nameCut =
        QStringLiteral("\"p.xml\" was read only in part: a series name is cut to 256 characters.");
    const QString noteCut =
        QStringLiteral("\"p.xml\" was read only in part: a note is cut to 1000 characters.");

    // Exactly 256 characters are kept whole and give no message; the next row has one more and
    // shows where the cutting starts.
    QTest::newRow("name at the bound")
        << profile(QByteArray(nameBound, 'n'), {}) << QString(nameBound, QLatin1Char('n'))
        << QStringList() << QString();
    QTest::newRow("name one longer")
        << profile(QByteArray(nameBound + 1, 'n'), {}) << QString(nameBound, QLatin1Char('n'))
        << QStringList() << nameCut;
    QTest::newRow("name far longer")
        << profile(QByteArray(1000000, 'n'), {}) << QString(nameBound, QLatin1Char('n'))
        << QStringList() << nameCut;
    // The 306 references take five bytes each but count as one character each, so 256 ampersands
    // are left.
    QTest::newRow("name of references")
        << profile(QByteArray("&amp;").repeated(nameBound + 50), {})
        << QString(nameBound, QLatin1Char('&')) << QStringList() << nameCut;
    // The bound counts characters and not bytes: 512 letters of two bytes are cut to 256 letters.
    QTest::newRow("name of two-byte letters")
        << profile(QByteArray("\xc3\xa9").repeated(nameBound * 2), {})
        << QString(nameBound, QChar(0xe9)) << QStringList() << nameCut;
    QTest::newRow("name in Latin-1") << profile(QByteArray(nameBound * 2, '\xf6'), {}, "ISO-8859-1")
                                     << QString(nameBound, QChar(0xf6)) << QStringList() << nameCut;
    // The 255 letters leave room for one more unit, while the next character needs two in UTF-16.
    // It is left out whole, so the name has 255 characters and does not end in half a character.
    QTest::newRow("name cut before a character of two units")
        << profile(QByteArray(nameBound - 1, 'n') + QByteArray("\xf0\x9f\x98\x80").repeated(100),
                   {})
        << QString(nameBound - 1, QLatin1Char('n')) << QStringList() << nameCut;
    QTest::newRow("note at the bound")
        << profile("BT", {QByteArray(noteBound, 'a')}) << QStringLiteral("BT")
        << QStringList{QString(noteBound, QLatin1Char('a'))} << QString();
    QTest::newRow("note one longer")
        << profile("BT", {QByteArray(noteBound + 1, 'a')}) << QStringLiteral("BT")
        << QStringList{QString(noteBound, QLatin1Char('a'))} << noteCut;
    // The comment and the reference break the text up, and the bound holds for the pieces
    // together: 600 + 1 + 399 = 1000. The comment itself adds nothing to the note.
    QTest::newRow("note in pieces")
        << profile("BT", {QByteArray(600, 'a') + "<!-- -->&amp;" + QByteArray(600, 'b')})
        << QStringLiteral("BT")
        << QStringList{QString(600, QLatin1Char('a')) + QLatin1Char('&')
                       + QString(399, QLatin1Char('b'))}
        << noteCut;
    // Both kinds of cut are told in one message, the notes with their number. The second note has
    // 2000 characters of three bytes and keeps 1000 of them.
    QTest::newRow("two notes and a name")
        << profile(QByteArray(5000, 'n'),
                   {QByteArray(5000, 'a'), QByteArray("\xe2\x82\xac").repeated(2000)})
        << QString(nameBound, QLatin1Char('n'))
        << QStringList{QString(noteBound, QLatin1Char('a')), QString(noteBound, QChar(0x20ac))}
        << QStringLiteral("\"p.xml\" was read only in part: a series name is cut to 256 "
                          "characters; 2 notes are cut to 1000 characters.");
}

// A name or note longer than any roast writes is cut as it is read, its
// values still found under the name cut alike.
void RoastLogTest::namesAndNotesAreCut()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, name);
    QFETCH(QStringList, notes);
    QFETCH(QString, told);

    Batch batch;
    QSignalSpy loaded(&batch, &Batch::batchLoaded);
    const RoastLogOutcome outcome = load(batch, document);
    // Cutting is no fault that ends the reading: the profile is announced as complete, and only
    // the message tells of the cut.
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(outcome.message(QStringLiteral("p.xml")), told);
    QCOMPARE(batch.columns(), 2);
    QCOMPARE(batch.columnName(0), name);
    QCOMPARE(qobject_cast<ValueColumn*>(batch.getColumn(0))->measurements().size(), 3);
    QStringList read;
    for (const Note& note : batch.getColumn(1)->notes()) {
        read.append(note.text);
    }
    QCOMPARE(read.takeLast(), QStringLiteral("End"));
    QCOMPARE(read, notes);
}

// Every seed of the fuzz run loads the columns it holds: a seed that loads
// nothing starts the fuzzer from nothing. The generated ones are read as
// the fuzz target reads them, as the larger documents they stand for.
void RoastLogTest::fuzzSeedsLoadTheirColumns_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("complete");
    // Each entry gives the file, the shape as name, type and number of entries for each column,
    // and whether the read comes to its end. Seeds that do not still have to load the columns and
    // values that come before the fault.
    const QList<std::tuple<const char*, const char*, bool>> seeds{
        {"controls-notes-entities.xml", "Bean:1:3;Bean Rate:2:2;Gas & air:2:3;Note:4:3", true},
        {"example.xml", "BT:1:4;Rate:2:1;Note:4:2", true},
        {"older-format.xml", "Bean:1:4;Note:4:2", true},
        {"truncated.xml", "BT:1:1;Rate:2:0;Note:4:0", false},
        {"attributes.generated", "BT:1:1;Note:4:0", false},
        {"entities.generated", "BT:1:1;Note:4:0", false},
        {"namespaces.generated", "BT:1:1;Note:4:0", false},
        {"nesting.generated", "BT:1:1;Note:4:0", false},
        {"notes.generated", "BT:1:1;Note:4:87376", true},
    };
    QStringList listed;
    for (const auto& [seed, shape, complete] : seeds) {
        listed.append(QString::fromLatin1(seed));
        QTest::newRow(seed) << QString::fromLatin1(seed) << QString::fromLatin1(shape) << complete;
    }
    const QDir corpus(qEnvironmentVariable("MARVOK_SOURCE_DIR") + QStringLiteral("/fuzz/corpus"));
    // Without the environment variable the path points to a folder at the root of the file system;
    // this check then names the path instead of letting the lists differ.
    QVERIFY2(corpus.exists(), qPrintable(corpus.path()));
    // The comma expression sorts the list before handing it over, to match the order of the
    // directory. A seed without a row fails here, and so does a row without its file.
    QCOMPARE(corpus.entryList(QDir::Files, QDir::Name), (listed.sort(), listed));
}

void RoastLogTest::fuzzSeedsLoadTheirColumns()
{
    QFETCH(QString, seed);
    QFETCH(QString, shape);
    QFETCH(bool, complete);
    QFile file(qEnvironmentVariable("MARVOK_SOURCE_DIR") + QStringLiteral("/fuzz/corpus/") + seed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Batch batch;
    QSignalSpy loaded(&batch, &Batch::batchLoaded);
    // Seeds of both kinds go through generatedDocument(), the plain XML files as well as the
    // generated ones.
    load(batch, generatedDocument(file.readAll()));
    QCOMPARE(batchShape(batch), shape);
    QCOMPARE(loaded.size(), complete ? 2 : 1);
}

void RoastLogTest::valueTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << QStringLiteral("300") << 300.0;
    QTest::newRow("fraction") << QStringLiteral("162.83746253647") << 162.83746253647;
    QTest::newRow("surrounding white space") << QStringLiteral("\n\t 12.5 \n") << 12.5;
    QTest::newRow("plus sign") << QStringLiteral("+4") << 4.0;
    QTest::newRow("minus sign") << QStringLiteral("-4.25") << -4.25;
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    QTest::newRow("trailing point") << QStringLiteral("7.") << 7.0;
    QTest::newRow("exponent") << QStringLiteral("1.5e2") << 150.0;
    QTest::newRow("upper-case exponent") << QStringLiteral("25E-1") << 2.5;
    QTest::newRow("leading zeros") << QStringLiteral("0012") << 12.0;
    QTest::newRow("underflow") << QStringLiteral("1e-500") << 0.0;
    // Too large a number becomes 0 and not infinity, so that no value read from a document is
    // other than finite. Too small a one is 0 in any case.
    QTest::newRow("overflow") << QStringLiteral("1e500") << 0.0;
    QTest::newRow("infinity") << QStringLiteral("inf") << 0.0;
    QTest::newRow("upper-case infinity") << QStringLiteral("-INF") << 0.0;
    QTest::newRow("not a number") << QStringLiteral("nan") << 0.0;
    QTest::newRow("mixed-case not a number") << QStringLiteral("NaN") << 0.0;
    // Numbers are read in the form of the C locale: a comma or a blank between digits makes the
    // whole text no number, instead of giving the 1 in front of it.
    QTest::newRow("group separator") << QStringLiteral("1,000") << 0.0;
    QTest::newRow("inner space") << QStringLiteral("1 000") << 0.0;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << 0.0;
    QTest::newRow("trailing letters") << QStringLiteral("12abc") << 0.0;
    QTest::newRow("word") << QStringLiteral("hot") << 0.0;
    QTest::newRow("only white space") << QStringLiteral(" \t") << 0.0;
    QTest::newRow("negative zero") << QStringLiteral("-0") << -0.0;
    // White space in the Unicode sense is trimmed at both ends, and the no-break space belongs to
    // it. Digits of other scripts, as in the next row, are not read as digits.
    QTest::newRow("no-break space") << QStringLiteral("\u00a012\u00a0") << 12.0;
    QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << 0.0;
}

// Values are read as QString::toDouble reads them, with what is not a finite
// number read as 0; both the expected number and that conversion must agree.
void RoastLogTest::valueTexts()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double read = RoastLogReader::parseValue(text);
    QCOMPARE(read, expected);
    const double reference = text.toDouble();
    QCOMPARE(read, std::isfinite(reference) ? reference : 0.0);
    // Zero and negative zero compare as equal, so only the sign bit shows whether "-0" kept its
    // sign.
    QCOMPARE(std::signbit(read), std::signbit(expected));
}

// The writer's shortest texts read back as exactly the numbers written.
void RoastLogTest::valueTextsOfWrittenNumbers()
{
    // Among them are a neighbour of 212 that differs in its last bit, the smallest number above
    // zero and the largest finite one, where a text with too few digits would miss the number.
    const double numbers[] = {0.0,
                              0.1,
                              1.0 / 3.0,
                              212.00000000000003,
                              -459.67,
                              5e-324,
                              1.7976931348623157e308,
                              123456789.123456789};
    for (const double number : numbers) {
        // The shortest text that still identifies the double: 0.1 is written as "0.1" and not with
        // seventeen digits.
        const QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
        const double read = RoastLogReader::parseValue(text);
        QCOMPARE(read, number);
    }
}

MARVOK_TEST_MAIN(RoastLogTest)
#include "tst_roastlog.moc"
