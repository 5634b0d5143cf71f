// Roaster tests that need the application object: the hand-over to a
// registered batch window and the Phidget22 sensor of a roaster.

#include "support/ApplicationTestMain.h"
#include "support/Phidget22Simulation.h"
#include "support/RoasterFixture.h"

#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Device.h"
#include "acquisition/RangeTimer.h"
#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/TemperatureIndicatorModel.h"
#include "util/TextHelpers.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <memory>

namespace {
Phidget22Simulation* simulation = nullptr;

// The library is loaded by the application object, so it is pointed at the
// simulation before that exists.
void simulate()
{
    static Phidget22Simulation instance(QStringLiteral(
        "0 attach serial=100 hubPort=0 channel=0 subclass=33 celsius=100 minInterval=8\n"));
    simulation = &instance;
}

const QString TimestampFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

void press(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
}

QString notesOf(NewBatchWindow* window)
{
    return window->findChild<QTextEdit*>()->toPlainText();
}

QString messageOf(NewBatchWindow* window)
{
    return window->findChild<QLabel*>(QStringLiteral("message"))->text();
}

} // namespace

class RoasterApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void registeredWindowGetsTimestampBatchAndRangeTexts();
    void windowOpenedMidBatchTakesTheNextBatch();
    void destroyedBatchWindowIsForgotten();
    void phidget22ReadingsAndClosing();

private:
    RoasterFixture m_fixture;
};

void RoasterApplicationTest::init()
{
    IsolatedSettings::clear();
    m_fixture = RoasterFixture();
    m_fixture.withRange = true;
    m_fixture.measurementInterval = 20;
    m_fixture.write();
}

void RoasterApplicationTest::registeredWindowGetsTimestampBatchAndRangeTexts()
{
    // The window is its one user.
    QPointer<Roaster> roaster = new Roaster(m_fixture.key);
    auto* window = new NewBatchWindow;
    window->setRoaster(roaster);
    // Not yet registered: a batch passes it by.
    roaster->startBatch();
    roaster->endBatch();
    QCOMPARE(window->timestamp(), QString());
    QCOMPARE(notesOf(window), QString());

    press(window, QStringLiteral("No Profile"));
    QCOMPARE(roaster->getBatchWindow(), window);
    // A reading for every tick to record.
    roaster->devices().first()->getChannel(0)->input(
        Measurement{roaster->operationClock()->current(), 400});
    const QDateTime before = QDateTime::currentDateTime();
    roaster->startBatch();
    const QString timestamp = window->timestamp();
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
            .match(timestamp)
            .hasMatch());
    const QDateTime stamped = QDateTime::fromString(timestamp, TimestampFormat);
    QVERIFY(stamped.isValid());
    // Compared as the wall-clock times they are: as moments of local time,
    // a stamp in the hour the clock repeats as it falls back would be taken
    // an hour off.
    auto wallClock = [](const QDateTime& time) {
        return QDateTime(time.date(), time.time(), Qt::UTC);
    };
    QVERIFY(qAbs(wallClock(stamped).msecsTo(wallClock(before))) < 2000);

    QTest::qWait(300);
    roaster->endBatch();
    // The batch with its values; the End note, at the time of the last
    // values, follows only afterwards.
    const qint64 duration = roaster->getLiveBatch()->untranslatedMaxTime();
    QVERIFY(duration >= 200);
    QCOMPARE(roaster->getLiveBatch()->getColumn(0)->maxTime(), duration);
    QCOMPARE(messageOf(window),
             QStringLiteral("Batch of %1 received.").arg(formatSerializedTime(duration)));
    const QString rangeText = roaster->ranges()->first()->text();
    QVERIFY(rangeText.startsWith(QStringLiteral("Roast")));
    QCOMPARE(notesOf(window), rangeText);
    // The window holds its batch and leaves the roaster for the next one.
    QTRY_COMPARE(roaster->getBatchWindow(), nullptr);
    roaster->startBatch();
    QCOMPARE(window->timestamp(), timestamp);
    delete window;
    QVERIFY(!roaster);
}

void RoasterApplicationTest::windowOpenedMidBatchTakesTheNextBatch()
{
    QPointer<Roaster> roaster = new Roaster(m_fixture.key);
    auto* waiting = new NewBatchWindow;
    waiting->setRoaster(roaster);
    press(waiting, QStringLiteral("No Profile"));
    roaster->startBatch();
    QVERIFY(!waiting->timestamp().isEmpty());

    // A window that chooses its profile during the batch could not save it,
    // and must not take it from the window that can.
    auto* late = new NewBatchWindow;
    late->setRoaster(roaster);
    press(late, QStringLiteral("No Profile"));
    QCOMPARE(roaster->getBatchWindow(), waiting);
    QCOMPARE(messageOf(late),
             QStringLiteral("A batch is being recorded that started before this window was "
                            "waiting for it: this window cannot save it, and takes the next "
                            "batch."));
    QTest::qWait(100);
    roaster->endBatch();
    QVERIFY(messageOf(waiting).startsWith(QStringLiteral("Batch of ")));
    QCOMPARE(notesOf(waiting), roaster->ranges()->first()->text());
    QCOMPARE(notesOf(late), QString());

    // Once that batch has gone to its window, the late one waits for the next.
    QTRY_COMPARE(roaster->getBatchWindow(), late);
    QCOMPARE(messageOf(late),
             QStringLiteral("Waiting for the batch: start and end it on the roaster."));
    roaster->startBatch();
    QVERIFY(!late->timestamp().isEmpty());
    QTest::qWait(100);
    roaster->endBatch();
    QVERIFY(messageOf(late).startsWith(QStringLiteral("Batch of ")));
    delete waiting;
    delete late;
    QVERIFY(!roaster);
}

void RoasterApplicationTest::destroyedBatchWindowIsForgotten()
{
    QPointer<Roaster> roaster = new Roaster(m_fixture.key);
    auto* window = new NewBatchWindow;
    window->setRoaster(roaster);
    // Keeps the roaster from being released with its last window.
    auto keeper = std::make_unique<QObject>();
    roaster->addUser(keeper.get());
    roaster->setBatchWindow(window);
    roaster->startBatch();
    // Gone without closing, so without unregistering.
    delete window;
    QCOMPARE(roaster->getBatchWindow(), nullptr);
    roaster->endBatch();
    QVERIFY(!roaster->isRecording());
    keeper.reset();
    QVERIFY(!roaster);
}

void RoasterApplicationTest::phidget22ReadingsAndClosing()
{
    m_fixture.withPhidget22 = true;
    m_fixture.write();
    auto* roaster = new Roaster(m_fixture.key);
    const QString sensor = simulation->callLog(QStringLiteral("PhidgetTemperatureSensor_create"))
                               .constLast()
                               .section(' ', 1, 1);
    auto* probe = qobject_cast<TemperatureIndicatorModel*>(roaster->indicators()->at(3));
    QVERIFY(probe);
    // 100 degrees Celsius from the library, shown in Fahrenheit.
    QTRY_COMPARE(probe->temperature(), 212.0);

    roaster->startBatch();
    QTest::qWait(100);
    roaster->endBatch();
    QCOMPARE(roaster->getLiveBatch()->untranslatedValue(0, 3).toDouble(), 212.0);

    delete roaster;
    // Closed while the roaster was being destroyed, before its clocks went.
    const QStringList calls = simulation->callLog();
    const qsizetype closed = calls.indexOf("Phidget_close " + sensor);
    QVERIFY(closed >= 0);
    QCOMPARE(calls.indexOf("PhidgetTemperatureSensor_delete " + sensor), closed + 1);
}

MARVOK_APPLICATION_TEST_MAIN_WITH_SETUP(RoasterApplicationTest, simulate)
#include "tst_roasterapplication.moc"
