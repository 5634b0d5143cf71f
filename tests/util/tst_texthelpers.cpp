/*
 * Checks the text helper functions, mostly with tables: a _data slot fills rows of inputs and
 * expected results, and the slot of the same name fetches them and runs once per row. The array
 * rows feed one text to two parsers, since sqlArrayToList and splitSqlArray give different answers
 * for quotes, escapes and missing braces. The resource test has no table and reads a temporary
 * file and compiled-in paths instead.
 */
#include "support/TestMain.h"
#include "util/TextHelpers.h"

#include <QTemporaryFile>

using IdWeightMap = QMap<int, double>;

class TextHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void sqlArrays_data();
    void sqlArrays();
    void mapToSqlArrays_data();
    void mapToSqlArrays();
    void formatSerializedTime_data();
    void formatSerializedTime();
    void cleanDouble_data();
    void cleanDouble();
    void cleanDateTime_data();
    void cleanDateTime();
    void resourceReadsWholeFileOrNothing();
};

void TextHelpersTest::sqlArrays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listParts");
    QTest::addColumn<QStringList>("splitParts");

    // An empty array yields one empty part, not an empty list, in both parsers.
    QTest::newRow("empty array") << "{}" << QStringList{""} << QStringList{""};
    QTest::newRow("numbers") << "{12,15}" << QStringList{"12", "15"} << QStringList{"12", "15"};
    QTest::newRow("quoted then bare")
        << "{\"a\",b}" << QStringList{"a", "b"} << QStringList{"a", "b"};
    QTest::newRow("lone quote") << "{\",x}" << QStringList{"", "x"} << QStringList{"", "x"};
    // Without braces the two differ: sqlArrayToList drops the first and last character whatever
    // they are, leaving ",2,", while splitSqlArray keeps the 1 and the 3.
    QTest::newRow("no braces") << "1,2,3" << QStringList{"", "2", ""} << QStringList{"1", "2", "3"};
    QTest::newRow("empty parts kept")
        << "{1,,2}" << QStringList{"1", "", "2"} << QStringList{"1", "", "2"};
    // sqlArrayToList cuts at every comma, so each half keeps its single quote; splitSqlArray
    // treats the quoted comma as text.
    QTest::newRow("comma in quotes")
        << "{\"a,b\"}" << QStringList{"\"a", "b\""} << QStringList{"a,b"};
    QTest::newRow("escaped quotes")
        << "{\"Ethiopia, Guji \\\"Natural\\\" (15)\",\"Kenya AA (12)\"}"
        << QStringList{"\"Ethiopia", " Guji \\\"Natural\\\" (15)\"", "Kenya AA (12)"}
        << QStringList{"Ethiopia, Guji \"Natural\" (15)", "Kenya AA (12)"};
    // The text holds two backslashes between a and b. sqlArrayToList leaves both, splitSqlArray
    // resolves the escape to one.
    QTest::newRow("escaped backslash")
        << "{\"a\\\\b\",c}" << QStringList{"a\\\\b", "c"} << QStringList{"a\\b", "c"};
}

void TextHelpersTest::sqlArrays()
{
    QFETCH(QString, text);
    QFETCH(QStringList, listParts);
    QFETCH(QStringList, splitParts);

    QStringList fromList;
    for (const QVariant& part : sqlArrayToList(text)) {
        // toString() would also turn a number into text, so the type is checked first.
        QCOMPARE(part.typeId(), QMetaType::QString);
        fromList.append(part.toString());
    }
    QCOMPARE(fromList, listParts);
    QCOMPARE(splitSqlArray(text), splitParts);
}

void TextHelpersTest::mapToSqlArrays_data()
{
    QTest::addColumn<IdWeightMap>("map");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("empty") << IdWeightMap{} << QStringList{"{}", "{}"};
    // QMap iterates in key order, so id and weight at the same position belong together whatever
    // the insertion order.
    QTest::newRow("sorted by key")
        << IdWeightMap{{3, 1.5}, {1, 10}} << QStringList{"{1,3}", "{10,1.5}"};
    // Weights carry six significant digits: 1234567 becomes 1.23457e+06 and loses its last digit.
    QTest::newRow("six digits") << IdWeightMap{{7, 12.3456789}, {8, 1234567.0}}
                                << QStringList{"{7,8}", "{12.3457,1.23457e+06}"};
}

void TextHelpersTest::mapToSqlArrays()
{
    QFETCH(IdWeightMap, map);
    QFETCH(QStringList, texts);
    // The leading :: is needed because the slot of the same name hides the free function.
    QCOMPARE(::mapToSqlArrays(map), texts);
}

void TextHelpersTest::formatSerializedTime_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "00:00.000";
    // 61005 is 1 * 60000 + 1 * 1000 + 5; the 5 is padded to three digits.
    QTest::newRow("one minute") << qint64(61005) << "01:01.005";
    QTest::newRow("just under ten") << qint64(599999) << "09:59.999";
    QTest::newRow("five min 3.25 s") << qint64(303250) << "05:03.250";
    QTest::newRow("two digit ms") << qint64(1050) << "00:01.050";
    // Minutes do not roll over into hours: 6000000 / 60000 is 100, and the field grows to three
    // digits.
    QTest::newRow("hundred minutes") << qint64(6000000) << "100:00.000";
}

void TextHelpersTest::formatSerializedTime()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(::formatSerializedTime(milliseconds), text);
}

void TextHelpersTest::cleanDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");

    QTest::newRow("trailing zero") << 12.5 << 2 << "12.5";
    QTest::newRow("integer keeps zeros") << 100.0 << 2 << "100";
    // With no decimals there is no point, and stripping zeros regardless would turn 100 into 1.
    QTest::newRow("no decimals") << 100.0 << 0 << "100";
    QTest::newRow("tenth") << 0.1 << 3 << "0.1";
    QTest::newRow("two") << 2.0 << 0 << "2";
    QTest::newRow("rounded away") << 1.005 << 1 << "1";
    // The binary sum is slightly above 0.3; at twelve decimals the excess rounds away and the
    // zeros are stripped.
    QTest::newRow("twelve decimals") << 0.1 + 0.2 << 12 << "0.3";
    QTest::newRow("negative") << -2.50 << 2 << "-2.5";
}

void TextHelpersTest::cleanDouble()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, text);
    QCOMPARE(::cleanDouble(value, precision), text);
}

void TextHelpersTest::cleanDateTime_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    // Only the T and the Z change; the hour is not shifted to local time.
    QTest::newRow("iso utc") << "2024-03-01T08:15:00.000Z"
                             << "2024-03-01 08:15:00.000";
    QTest::newRow("plain") << "2024-03-01 08:15"
                           << "2024-03-01 08:15";
    QTest::newRow("no zone") << "2024-03-01T08:15:00"
                             << "2024-03-01 08:15:00";
}

void TextHelpersTest::cleanDateTime()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(::cleanDateTime(input), output);
}

void TextHelpersTest::resourceReadsWholeFileOrNothing()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // The explicit length carries the bytes past the embedded zero, where a plain C string would
    // end.
    const QByteArray bytes("line one\nline two\0with a zero", 29);
    file.write(bytes);
    // Closing flushes the bytes but keeps the file on disk until the object is destroyed, so it
    // can be read by name.
    file.close();
    QCOMPARE(resource(file.fileName()), bytes);
    QVERIFY(resource(QStringLiteral("/no/such/file")).isEmpty());
    QVERIFY(resource(QStringLiteral(":/no/such/resource")).isEmpty());
    QVERIFY(resource(QStringLiteral(":/appicons/logo.svg")).startsWith("<?xml"));
}

MARVOK_TEST_MAIN(TextHelpersTest)
#include "tst_texthelpers.moc"
