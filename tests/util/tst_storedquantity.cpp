// The one rule for weights and costs that go to the database: finite, no
// larger than the weight fields offer, and not 0 in the text it is stored as
// unless it is 0.
#include "support/TestMain.h"
#include "util/StoredQuantity.h"

#include <limits>

class StoredQuantityTest : public QObject
{
    Q_OBJECT

private slots:
    void refusal_data();
    void refusal();
};

void StoredQuantityTest::refusal_data()
{
    QTest::addColumn<double>("value");
    // Empty when the value is stored, else a word of the reason.
    QTest::addColumn<QString>("reason");

    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("zero") << 0.0 << "";
    QTest::newRow("a bag") << 152.0 << "";
    QTest::newRow("a credit") << -150.0 << "";
    QTest::newRow("the largest offered") << MaximumStoredQuantity << "";
    QTest::newRow("the last decimal") << 1e-12 << "";
    QTest::newRow("the last decimal, negative") << -1e-12 << "";
    QTest::newRow("a trillion") << 1e12 << "too large";
    QTest::newRow("a negative trillion") << -1e13 << "too large";
    QTest::newRow("kilograms that overflow") << 1e308 * 2.2 << "too large";
    QTest::newRow("infinity") << infinity << "too large";
    QTest::newRow("negative infinity") << -infinity << "too large";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "not a number";
    QTest::newRow("below the last decimal") << 1e-13 << "too small";
    QTest::newRow("below the last decimal, negative") << -4e-13 << "too small";
    QTest::newRow("the smallest double")
        << std::numeric_limits<double>::denorm_min() << "too small";
}

void StoredQuantityTest::refusal()
{
    QFETCH(double, value);
    QFETCH(QString, reason);

    const QString refusal = storedQuantityRefusal(QStringLiteral("The bag size"), value);
    if (reason.isEmpty()) {
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        // What is stored is the number, not 0 in its place.
        bool ok = false;
        const double stored = storedQuantityText(value).toDouble(&ok);
        QVERIFY(ok);
        QCOMPARE(stored == 0, value == 0);
        return;
    }
    QVERIFY2(refusal.startsWith(QLatin1String("The bag size ")), qPrintable(refusal));
    QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

MARVOK_TEST_MAIN(StoredQuantityTest)
#include "tst_storedquantity.moc"
