/*
 * Checks the buffer writers for numbers and times against the Qt-based functions whose output they
 * must reproduce. Small helpers turn each writer's result into a QByteArray, so that the tests can
 * compare whole texts. Chosen values cover the edge cases, and a seeded random run covers a wide
 * spread of doubles with the same values every time.
 */
#include "support/TestMain.h"
#include "util/NumberText.h"
#include "util/TextHelpers.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

// The number texts written into byte buffers are byte for byte the texts of
// QString::number and formatSerializedTime, which roast logs hold.

namespace {

// The writer returns the end of the text, so the length is that pointer minus the start and no
// terminating null is needed.
QByteArray shortest(double value)
{
    char text[numberTextCapacity];
    return QByteArray(text, writeShortestDouble(text, value) - text);
}

QByteArray timeText(qint64 milliseconds)
{
    char text[numberTextCapacity];
    return QByteArray(text, writeSerializedTime(text, milliseconds) - text);
}

QByteArray qtText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
}

} // namespace

// Qt Test runs each private slot as a test, and calls the slot with the same name plus "_data"
// first to supply its rows.
class NumberTextTest : public QObject
{
    Q_OBJECT

private slots:
    void shortestDouble_data();
    void shortestDouble();
    void shortestDoubleAsQtWritesIt();
    void serializedTime_data();
    void serializedTime();
};

void NumberTextTest::shortestDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("integer") << 200.0 << QByteArray("200");
    QTest::newRow("fraction") << 213.1 << QByteArray("213.1");
    QTest::newRow("not quite a tenth") << 213.10000000000002 << QByteArray("213.10000000000002");
    QTest::newRow("negative") << -3.75 << QByteArray("-3.75");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    QTest::newRow("negative zero") << -0.0 << QByteArray("0");
    // Fixed notation wins a tie: "10000" and "1e+04" both take five characters. At 100000 the
    // exponent form is shorter, five against six, while 1200000 ties again at seven.
    QTest::newRow("tie keeps fixed") << 10000.0 << QByteArray("10000");
    QTest::newRow("exponent when shorter") << 100000.0 << QByteArray("1e+05");
    QTest::newRow("millions") << 1200000.0 << QByteArray("1200000");
    QTest::newRow("small") << 0.00012 << QByteArray("0.00012");
    // "0.0001" takes six characters and "1e-04" five, whereas 0.00012 ties at seven and stays
    // fixed.
    QTest::newRow("smaller") << 0.0001 << QByteArray("1e-04");
    // Sixteen digits are enough to identify this double, so the last place is filled with a zero
    // instead of the exact 8.
    QTest::newRow("beyond 17 digits") << 66929600000000008.0 << QByteArray("66929600000000010");
    QTest::newRow("large integer") << 33935263963869904896.0 << QByteArray("33935263963869905000");
    QTest::newRow("largest") << std::numeric_limits<double>::max()
                             << QByteArray("1.7976931348623157e+308");
    QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << QByteArray("5e-324");
}

void NumberTextTest::shortestDouble()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    // The literal pins the expected text, and the second comparison shows that Qt agrees with it.
    QCOMPARE(shortest(value), text);
    QCOMPARE(shortest(value), qtText(value));
}

void NumberTextTest::shortestDoubleAsQtWritesIt()
{
    // Every finite bit pattern is a double; roast logs mostly hold values
    // with few decimals, of every magnitude.
    QRandomGenerator random(19);
    int compared = 0;
    for (int i = 0; i < 100000; ++i) {
        const quint64 bits = random.generate64();
        double values[3];
        std::memcpy(&values[0], &bits, sizeof bits);
        // Two decimals, from -10000 to 10000.
        values[1] = std::round(random.bounded(2000000.0) - 1000000.0) / 100.0;
        // A whole number up to 1000, scaled by a power of ten from -30 to 29.
        values[2] = std::round(random.bounded(1000.0)) * std::pow(10.0, random.bounded(60) - 30);
        for (const double value : values) {
            if (!std::isfinite(value))
                continue;
            QCOMPARE(shortest(value), qtText(value));
            ++compared;
        }
    }
    // Guards against a loop that skips nearly everything. Of 300000 values, only raw bit patterns
    // can be infinite or NaN, about 1 in 2048, or some 49 of 100000.
    QVERIFY(compared > 290000);
}

// Rows hold no expected text, as the test computes it. For example, 12 * 60000 + 34567 is 12
// minutes and 34.567 seconds, and -61500 is a minute and a half second more than one second below
// zero.
void NumberTextTest::serializedTime_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("milliseconds") << qint64(7);
    QTest::newRow("seconds") << qint64(1500);
    QTest::newRow("minutes") << qint64(12 * 60000 + 34567);
    QTest::newRow("three-digit minutes") << qint64(123 * 60000 + 999);
    QTest::newRow("a day") << qint64(24LL * 60 * 60 * 1000);
    QTest::newRow("negative") << qint64(-61500);
}

void NumberTextTest::serializedTime()
{
    QFETCH(qint64, milliseconds);
    QCOMPARE(timeText(milliseconds), formatSerializedTime(milliseconds).toLatin1());
}

// The moc include after this is needed because the Q_OBJECT class is defined in a source file.
MARVOK_TEST_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
