// A roaster built from a hand-edited settings file behaves as the
// configuration window would have left it: a tick of 0 ms does not keep a
// core busy, and lists claiming a hundred million entries build at once.

#include "acquisition/RoasterSettings.h"
#include "roasting/Roaster.h"
#include "support/MessageCapture.h"
#include "support/RoasterFixture.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>

class RoasterSettingsLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void zeroIntervalTicksAtMostOnceAMillisecond();
    void hugeListsBuildAtOnce();
};

void RoasterSettingsLimitsTest::zeroIntervalTicksAtMostOnceAMillisecond()
{
    IsolatedSettings::clear();
    RoasterFixture fixture;
    fixture.measurementInterval = 0;
    fixture.write();
    Roaster roaster(fixture.key);
    QSignalSpy ticks(&roaster, &Roaster::tick);
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::qWait(200);
    // A zero timer fires on every pass of the event loop: thousands.
    QVERIFY2(ticks.size() <= elapsed.elapsed() + 1, qPrintable(QString::number(ticks.size())));
}

void RoasterSettingsLimitsTest::hugeListsBuildAtOnce()
{
    IsolatedSettings::clear();
    RoasterFixture fixture;
    fixture.withRange = true;
    fixture.write();
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("machines/%1").arg(fixture.key));
        for (const char* list : {"deviceList", "controlList", "rangeList", "referenceColors"}) {
            settings.setValue(QLatin1String(list) + QStringLiteral("/size"), 100000000);
        }
        settings.setValue(QStringLiteral("devices/d1/channel1/ControlPoints/size"), 100000000);
    }
    MessageCapture log;
    QElapsedTimer elapsed;
    elapsed.start();
    Roaster roaster(fixture.key);
    // Generous: the whole lists took minutes and gigabytes.
    QVERIFY2(elapsed.elapsed() < 20000, qPrintable(QString::number(elapsed.elapsed())));
    // The first entries are the fixture's own; the rest have no keys and
    // build nothing.
    QCOMPARE(roaster.devices().size(), 1);
    QCOMPARE(roaster.ranges()->size(), 1);
    QVERIFY(log.messages().filter(QStringLiteral("only the first 1000")).size() >= 4);
}

MARVOK_TEST_MAIN(RoasterSettingsLimitsTest)
#include "tst_roastersettingslimits.moc"
