// Roaster tests that need the application object: the hand-over to a
// registered batch window and the Phidget22 sensor of a roaster.

#include "support/ApplicationTestMain.h"
#include "support/Phidget22Simulation.h"
#include "support/RoastRecording.h"
#include "support/RoasterFixture.h"

#include "acquisition/RangeTimer.h"
#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "roasting/NewBatchWindow.h"
#include "roasting/Roaster.h"
#include "roasting/TemperatureIndicatorModel.h"
#include "util/TextHelpers.h"

#include <QBuffer>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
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

// The profile the window holds, as its "&Save" writes it.
QByteArray profileOf(NewBatchWindow* window)
{
    QTemporaryDir directory;
    return RoastRecording::savedThrough(window, directory.filePath(QStringLiteral("profile.xml")));
}

// What the roasting window's "&Save" writes now.
QByteArray exported(Roaster* roaster)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    roaster->exportXml(&buffer);
    return buffer.data();
}

struct StartTime
{
    QString earliest;
    QString latest;
};

StartTime startBatch(Roaster* roaster)
{
    StartTime start;
    start.earliest = QDateTime::currentDateTime().toString(TimestampFormat);
    roaster->startBatch();
    start.latest = QDateTime::currentDateTime().toString(TimestampFormat);
    return start;
}

bool stampedWithin(const QString& timestamp, const StartTime& start)
{
    return timestamp.size() == TimestampFormat.size() && start.earliest <= timestamp
        && timestamp <= start.latest;
}

} // namespace

class RoasterApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void registeredWindowGetsTimestampBatchAndRangeTexts();
    void batchNoWindowWaitedForGoesToTheFirstToRegister_data();
    void batchNoWindowWaitedForGoesToTheFirstToRegister();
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
    press(window, QStringLiteral("No Profile"));
    QCOMPARE(roaster->getBatchWindow(), window);
    QCOMPARE(messageOf(window),
             QStringLiteral("Waiting for the batch: start and end it on the roaster."));
    const StartTime start = startBatch(roaster);
    const QString timestamp = window->timestamp();
    QVERIFY2(stampedWithin(timestamp, start), qPrintable(timestamp));
    QVERIFY(QDateTime::fromString(timestamp, TimestampFormat).isValid());

    QVERIFY(RoastRecording::recordUntil(roaster, 300, 400));
    roaster->endBatch();
    // The batch as it ended: its final values and the End note at their
    // time are in the profile, byte for byte what "&Save" writes now.
    const qint64 duration = roaster->getLiveBatch()->untranslatedMaxTime();
    QVERIFY(duration >= 300);
    QCOMPARE(messageOf(window),
             QStringLiteral("Batch of %1 received.").arg(formatSerializedTime(duration)));
    const QByteArray profile = exported(roaster);
    QVERIFY(profile.contains(">End</annotation>"));
    QCOMPARE(profileOf(window), profile);
    const QString rangeText = roaster->ranges()->first()->text();
    QVERIFY(rangeText.startsWith(QStringLiteral("Roast")));
    QCOMPARE(notesOf(window), rangeText);
    // The window holds its batch and leaves the roaster for the next one.
    QTRY_COMPARE(roaster->getBatchWindow(), nullptr);
    roaster->startBatch();
    QCOMPARE(window->timestamp(), timestamp);
    roaster->endBatch();
    QCOMPARE(profileOf(window), profile);
    delete window;
    QVERIFY(!roaster);
}

void RoasterApplicationTest::batchNoWindowWaitedForGoesToTheFirstToRegister_data()
{
    QTest::addColumn<QString>("registration");
    QTest::newRow("during the batch") << "during";
    QTest::newRow("after its end") << "after";
    // What the live batch shows after the end is no part of the batch.
    QTest::newRow("after its end, a note and Clear") << "after a note and Clear";
    QTest::newRow("during the next batch") << "during the next";
}

void RoasterApplicationTest::batchNoWindowWaitedForGoesToTheFirstToRegister()
{
    QFETCH(QString, registration);

    QPointer<Roaster> roaster = new Roaster(m_fixture.key);
    std::unique_ptr<QPushButton> crack(
        qobject_cast<QPushButton*>(roaster->controls()->at(2)->newWidget()));
    auto* window = new NewBatchWindow;
    window->setRoaster(roaster);

    StartTime start = startBatch(roaster);
    QVERIFY(RoastRecording::recordUntil(roaster, 200, 400));
    if (registration == QLatin1String("during the next")) {
        roaster->endBatch();
        start = startBatch(roaster);
        QVERIFY(RoastRecording::recordUntil(roaster, 100, 400));
    }
    if (registration.startsWith(QLatin1String("during"))) {
        press(window, QStringLiteral("No Profile"));
        QCOMPARE(roaster->getBatchWindow(), window);
        QCOMPARE(messageOf(window),
                 QStringLiteral("No other batch window was waiting for the batch being "
                                "recorded: this window takes it when it ends."));
        QCOMPARE(window->timestamp(), QString());
    }
    roaster->endBatch();
    const QByteArray profile = exported(roaster);
    const qint64 duration = roaster->getLiveBatch()->untranslatedMaxTime();
    const QString rangeText = roaster->ranges()->first()->text();
    if (registration == QLatin1String("after a note and Clear")) {
        crack->click();
        roaster->clearAll();
    }
    if (registration.startsWith(QLatin1String("after"))) {
        QCOMPARE(profileOf(window), QByteArray());
        press(window, QStringLiteral("No Profile"));
    }

    QVERIFY2(stampedWithin(window->timestamp(), start), qPrintable(window->timestamp()));
    QCOMPARE(messageOf(window),
             QStringLiteral("Batch of %1 received.").arg(formatSerializedTime(duration)));
    QCOMPARE(profileOf(window), profile);
    QCOMPARE(notesOf(window), rangeText);
    QTRY_COMPARE(roaster->getBatchWindow(), nullptr);

    // Taken once: a window that registers next waits for a batch of its own.
    auto* next = new NewBatchWindow;
    next->setRoaster(roaster);
    press(next, QStringLiteral("No Profile"));
    QCOMPARE(roaster->getBatchWindow(), next);
    QCOMPARE(messageOf(next),
             QStringLiteral("Waiting for the batch: start and end it on the roaster."));
    QCOMPARE(profileOf(next), QByteArray());
    delete window;
    delete next;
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
