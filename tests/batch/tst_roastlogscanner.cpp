/*
 * Serializes one batch of value and note columns and makes variants of that document by replacing
 * text. Each is loaded twice, as it stands and with a comment put in right after the roast tag,
 * and both batches are flattened to text that has to match. A separate test asks the scanner
 * directly whether it gets through the written document; without it, the comparison would also
 * pass if the scanner refused everything and the general reader did both loads.
 */
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/RoastLogTupleScanner.h"
#include "batch/ValueColumn.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QXmlStreamReader>

#include <limits>

// Tuples in the writer's own form are read straight from the bytes; anything
// else is left to the general reader. Either way a document must read as it
// does through the general reader alone, which a comment at the start of the
// tuples forces, as the scanner leaves comments to it.

namespace {

// A batch of every kind of column, with texts that need markup.
QByteArray writtenDocument()
{
    Batch batch;
    auto* bean = new ValueColumn(QStringLiteral("Bean <BT> & \"más\""));
    auto* rate = new ValueColumn(QStringLiteral("Rate"));
    auto* gas = new ValueColumn(QStringLiteral("Gas"));
    // Another channel's rate under the same default name.
    auto* otherRate = new ValueColumn(QStringLiteral("Rate"));
    auto* notes = new NoteColumn(QStringLiteral("Note"));
    for (BatchColumn* column :
         std::initializer_list<BatchColumn*>{bean, rate, gas, otherRate, notes}) {
        // The batch becomes the parent of the columns, so they are deleted with it when the
        // function returns.
        column->setParent(&batch);
        batch.addColumn(column);
    }
    rate->setType(Series_RelativeTemperature);
    otherRate->setType(Series_RelativeTemperature);
    gas->setType(Series_Control);
    for (qint64 t = 0; t <= 30000; t += 250) {
        // Dividing by 7 gives values that need many digits, such as 235.714... at 250 ms, while t
        // = 0 gives exactly 200, the text that the value variants replace.
        bean->input(Measurement{t, 200.0 + t / 7.0});
        if (t % 1000 == 0) {
            rate->input(Measurement{
                t, t == 5000 ? std::numeric_limits<double>::quiet_NaN() : 10.0 - t / 3000.0});
            otherRate->input(Measurement{t, 30.0 + t / 2000.0});
        }
    }
    gas->input(Measurement{2000, 40});
    gas->input(Measurement{20000, 1e-7});
    notes->input(Note{1500, QStringLiteral("Charge <&> \"here\"\r\n\tnow")});
    notes->input(Note{12000, QString::fromUtf8("Première fissure 😀")});
    return batch.serialize();
}

// Everything the batch holds, exactly.
QString summary(const Batch& batch)
{
    QStringList columns;
    for (int index = 0; index < batch.columns(); ++index) {
        const BatchColumn* column = batch.getColumn(index);
        QStringList entries;
        if (const auto* values = qobject_cast<const ValueColumn*>(column)) {
            // Seventeen significant digits tell any two doubles apart, and the separate sign tells
            // -0 from 0. As text a NaN also equals itself, which it would not as a number.
            for (const Measurement& m : values->measurements())
                entries.append(QStringLiteral("%1=%2%3")
                                   .arg(m.time)
                                   .arg(std::signbit(m.value) ? QStringLiteral("-") : QString())
                                   .arg(std::abs(m.value), 0, 'g', 17));
        } else {
            for (const Note& note : column->notes())
                entries.append(QStringLiteral("%1=%2").arg(note.time).arg(note.text));
        }
        columns.append(QStringLiteral("%1:%2[%3]")
                           .arg(column->name())
                           .arg(int(column->type()))
                           .arg(entries.join(QLatin1Char(','))));
    }
    return columns.join(QLatin1Char(';'));
}

// What the batch holds after loading the document, and whether it was read
// to its end.
QString loaded(const QByteArray& document)
{
    Batch batch;
    // The spy has to exist before loadBatch() to see signals sent during the load; the suffix
    // needs at least two of them.
    QSignalSpy complete(&batch, &Batch::batchLoaded);
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    batch.loadBatch(&buffer);
    return summary(batch) + (complete.count() > 1 ? QStringLiteral(" complete") : QString());
}

QByteArray generalOnly(QByteArray document)
{
    // The 7 is the length of the tag, so the comment lands right behind it. A document without the
    // tag comes back unchanged, and its two loads are then the same.
    const qsizetype roast = document.indexOf("<roast>");
    return roast < 0 ? document : document.insert(roast + 7, "<!---->");
}

QByteArray replaced(QByteArray document, const QByteArray& before, const QByteArray& after)
{
    return document.replace(before, after);
}

// Whether the scanner itself reads the document's tuples to the end.
bool scanned(const QByteArray& document)
{
    QXmlStreamReader xml(document);
    // atEnd() is also true after an error, so the loop ends on a broken document too.
    while (!xml.atEnd() && !(xml.isStartElement() && xml.name() == QLatin1String("roast")))
        xml.readNext();
    const qsizetype start = RoastLogTupleScanner::tuplesStart(xml, document);
    if (start < 0)
        return false;
    // One of the five columns is enough here: the question is whether the scan gets to the end,
    // not what it reads.
    ValueColumn bean(QStringLiteral("Bean <BT> & \"más\""));
    RoastLogTupleScanner scanner(QByteArrayView(document).sliced(start), {&bean}, 10);
    return scanner.scan();
}

} // namespace

class RoastLogScannerTest : public QObject
{
    Q_OBJECT

private slots:
    void writtenDocumentsAreScanned();
    void readsAsTheGeneralReader_data();
    void readsAsTheGeneralReader();
};

void RoastLogScannerTest::writtenDocumentsAreScanned()
{
    const QByteArray document = writtenDocument();
    QVERIFY(scanned(document));
    // Confirms that the inserted comment does turn the scanner away, which the comparison relies
    // on. A comment after the root does so as well, although the tuples are behind it by then.
    QVERIFY(!scanned(generalOnly(document)));
    QVERIFY(!scanned(replaced(document, "</roastlog>", "</roastlog><!---->")));
}

void RoastLogScannerTest::readsAsTheGeneralReader_data()
{
    QTest::addColumn<QByteArray>("document");
    const QByteArray written = writtenDocument();
    const QByteArray firstValue = "\">200</temperature>";
    QVERIFY(written.contains(firstValue));
    QTest::newRow("as written") << written;
    // QVERIFY2 returns from the lambda before newRow(), so a text no longer found in the document
    // fails the test instead of adding a row that repeats the plain document.
    const auto variant = [&written](const char* name, const QByteArray& before,
                                    const QByteArray& after) {
        QVERIFY2(written.contains(before), name);
        QTest::newRow(name) << replaced(written, before, after);
    };
    variant("reference in a value", firstValue, "\">&#50;00</temperature>");
    variant("character data", firstValue, "\"><![CDATA[200]]></temperature>");
    variant("comment in a value", firstValue, "\">2<!-- -->00</temperature>");
    variant("spaces around a value", firstValue, "\"> 200 </temperature>");
    variant("plus sign", firstValue, "\">+200</temperature>");
    variant("exponent", firstValue, "\">2e2</temperature>");
    // 1e999 is beyond the largest double, and -1e-999 in the next row is closer to 0 than the
    // smallest.
    variant("out of range", firstValue, "\">1e999</temperature>");
    variant("below range", firstValue, "\">-1e-999</temperature>");
    variant("not a number", firstValue, "\">warm</temperature>");
    variant("empty element", firstValue, "\"/>");
    variant("child element", firstValue, "\"><b>200</b></temperature>");
    variant("single quotes", "series=\"Rate\"", "series='Rate'");
    variant("other attribute", "series=\"Rate\"", "series=\"Rate\" unit=\"F\"");
    variant("relative otherwise", "relative=\"true\"", "relative=\"yes\"");
    variant("unknown series", "series=\"Rate\"", "series=\"Air\"");
    variant("line feed in a name", "series=\"Rate\"", "series=\"Ra&#10;te\"");
    // XML reads a raw tab in an attribute value as a space, so the name has to come out as "G as".
    variant("tab in a name", "series=\"Gas\"", "series=\"G\tas\"");
    // The tuple that follows 9.750 s now says 1 s, which takes the readings back in time.
    variant("time out of order", "<time>00:10.000</time>", "<time>00:01.000</time>");
    variant("time out of form", "<time>00:10.000</time>", "<time>0:10</time>");
    variant("time with spaces", "<time>00:10.000</time>", "<time> 00:10.000 </time>");
    variant("unknown element", "<tuple>", "<tuple><extra/>");
    variant("text between elements", "</tuple>", "x</tuple>");
    variant("carriage return in a note", "&#13;", "\r");
    variant("closing markup in a note", "Charge", "Ch]]>arge");
    variant("unknown entity", "Charge", "Ch&eacute;arge");
    variant("invalid character reference", "Charge", "Ch&#1;arge");
    variant("hexadecimal reference", "Charge", "Ch&#x41;arge");
    variant("broken encoding", "Charge", "Ch\xC3(arge");
    // The literal is split because the letter a would otherwise be taken as a further hexadecimal
    // digit after 85.
    variant("C1 control", "Charge",
            "Ch\xC2\x85"
            "arge");
    variant("prefixed root", "<roastlog>", "<x:roastlog xmlns:x=\"urn:x\">");
    variant("other root", "<roastlog>", "<roastbook>");
    variant("roast deeper", "    <roast>", "    <session><roast>");
    // The default gives temperature tags an attribute that their own bytes do not show, so reading
    // the tag alone would miss it.
    variant("document type with a default", "<!DOCTYPE roastlog3.0>",
            "<!DOCTYPE roastlog3.0 [<!ATTLIST temperature relative CDATA \"true\">]>");
    variant("byte order mark", "<?xml", "\xEF\xBB\xBF<?xml");
    variant("other encoding", "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    variant("junk after the root", "</roastlog>\n", "</roastlog>\njunk");
    variant("comment after the root", "</roastlog>\n", "</roastlog>\n<!-- end -->");
    variant("long series name", "\"Gas\"", "\"" + QByteArray(300, 'g') + "\"");
    variant("long note", "Charge", QByteArray(1200, 'c'));
    // 800 letters are 1600 bytes, so counting bytes and counting characters give different lengths
    // here.
    variant("long note of letters", "Charge", QByteArray("\xc3\xa9").repeated(800));
    QTest::newRow("cut short") << written.first(written.size() * 2 / 3);
    QTest::newRow("root left open") << replaced(written, "</roastlog>", "");
}

void RoastLogScannerTest::readsAsTheGeneralReader()
{
    QFETCH(QByteArray, document);
    // No row states its expected result: the general reader's own is the measure, so a document
    // that both ways reject alike passes.
    QCOMPARE(loaded(document), loaded(generalOnly(document)));
}

MARVOK_TEST_MAIN(RoastLogScannerTest)
#include "tst_roastlogscanner.moc"
