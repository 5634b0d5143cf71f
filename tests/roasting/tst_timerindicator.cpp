/*
 * Checks the texts a roaster's timer indicator works out and what its widget shows of them. Apart
 * from the formatting test, a case builds a Roaster, takes the model from its indicator list and
 * moves the batch or cooling clock to a chosen reading instead of waiting. A call to update() then
 * lets the model turn the readings into texts, which are read from the model, from signal spies or
 * from the labels of a display. When a display is created matters, since some of its labels change
 * only with texts sent after that.
 */
#include "support/RoasterFixture.h"
#include "support/TestMain.h"

#include "acquisition/Clock.h"
#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "roasting/AuxLabel.h"
#include "roasting/RangeTimerDisplay.h"
#include "roasting/Roaster.h"
#include "roasting/ScalingLabel.h"
#include "roasting/TimerDisplay.h"
#include "roasting/TimerIndicatorModel.h"

#include <QBuffer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>

#include <algorithm>
#include <memory>

namespace {

// The strips of a timer display: translation, expected end, remaining,
// cooling; then the batch timer.
struct TimerParts
{
    // The labels belong to the display, so these pointers hold only as long as it lives.
    QList<AuxLabel*> strips;
    ScalingLabel* batchTimer = nullptr;
};

// Tells strips from plain captions by their tooltip: a caption such as "Timer" has none and is
// left out.
TimerParts partsOf(QWidget* display)
{
    TimerParts parts;
    const QList<AuxLabel*> labels = display->findChildren<AuxLabel*>();
    for (AuxLabel* label : labels) {
        if (!label->toolTip().isEmpty()) {
            parts.strips.append(label);
        }
    }
    parts.batchTimer = display->findChild<ScalingLabel*>();
    return parts;
}

// Looks a strip up by tooltip, so its position does not matter. A strip that is not there gives a
// text of its own, which no expected time equals, rather than an empty one.
QString stripText(const TimerParts& parts, const QString& toolTip)
{
    for (AuxLabel* strip : parts.strips) {
        if (strip->toolTip() == toolTip) {
            return strip->text();
        }
    }
    return QStringLiteral("<missing>");
}

// Puts a clock at the given reading now.
void setReading(Clock* clock, qint64 milliseconds)
{
    // With elapsed() at 1000 and a wanted reading of 75500 the reference becomes -74500. The clock
    // runs on from there, so a reading checked later may be slightly higher.
    clock->setReference(clock->elapsed() - milliseconds);
}

// Both ends are included: 600 gives 601 measurements, the last at 600000 ms, which is what makes
// the expected end 10:00.
QByteArray profileOfSeconds(int seconds)
{
    Batch batch;
    auto* column = new ValueColumn(QStringLiteral("Bean"));
    // As its parent, the batch deletes the column when it goes out of scope.
    column->setParent(&batch);
    batch.addColumn(column);
    for (int s = 0; s <= seconds; ++s) {
        column->input(Measurement{s * 1000, 300.0 + s});
    }
    return batch.serialize();
}

// Relies on the timer being the roaster's first indicator; any other type there gives null.
TimerIndicatorModel* timerOf(Roaster& roaster)
{
    return qobject_cast<TimerIndicatorModel*>(roaster.indicators()->first());
}

} // namespace

class TimerIndicatorTest : public QObject
{
    Q_OBJECT

private slots:
    void formatTime_data();
    void formatTime();
    void coolingCountdown_data();
    void coolingCountdown();
    void batchTimerCountsFromStart();
    void translationAndExpectedEnd();
    void displayBeforeAnyBatch();
    void laterDisplayShowsCurrentComparisonTexts();
    void clearingResetsBatchTextOnlyWhenStopped();
    void rangeTimersBesideBatchTimer();
};

void TimerIndicatorTest::formatTime_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
    QTest::newRow("one minute fifteen") << qint64(75) << QStringLiteral("01:15");
    QTest::newRow("negative") << qint64(-75) << QStringLiteral("-01:15");
    QTest::newRow("minutes unlimited") << qint64(6000) << QStringLiteral("100:00");
    // The sign belongs to the whole text: -1 s has zero minutes, and a sign taken from the minutes
    // alone would be lost.
    QTest::newRow("below a minute") << qint64(-1) << QStringLiteral("-00:01");
}

void TimerIndicatorTest::formatTime()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(TimerIndicatorModel::formatTime(seconds), text);
}

// The text is four minutes less the whole seconds gone by: 239900 ms counts as 239 s, and 240 -
// 239 leaves 00:01. The last column says whether five more seconds still change it.
void TimerIndicatorTest::coolingCountdown_data()
{
    QTest::addColumn<qint64>("coolingMs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stillCounting");
    QTest::newRow("just ended") << qint64(0) << QStringLiteral("04:00") << true;
    QTest::newRow("one second") << qint64(1000) << QStringLiteral("03:59") << true;
    QTest::newRow("239.9 s") << qint64(239900) << QStringLiteral("00:01") << true;
    QTest::newRow("240 s") << qint64(240000) << QStringLiteral("00:00") << false;
    QTest::newRow("long after") << qint64(900000) << QStringLiteral("00:00") << false;
}

void TimerIndicatorTest::coolingCountdown()
{
    QFETCH(qint64, coolingMs);
    QFETCH(QString, text);
    QFETCH(bool, stillCounting);

    Roaster roaster;
    TimerIndicatorModel* model = timerOf(roaster);
    // The display has to exist before the batch stops, because its cooling strip only follows
    // texts sent later. In the first row the text stays at 04:00, so the strip can only have it
    // from the stop itself.
    std::unique_ptr<QWidget> display(model->newWidget());
    const TimerParts parts = partsOf(display.get());

    model->startBatch();
    model->stopBatch();
    QCOMPARE(model->coolingText(), QStringLiteral("04:00"));
    setReading(roaster.coolingClock(), coolingMs);
    model->update();
    QCOMPARE(model->coolingText(), text);
    QCOMPARE(stripText(parts, QStringLiteral("Cooling timer")), text);

    // Once stopped, the countdown no longer moves; while counting, it does.
    QSignalSpy changes(model, &TimerIndicatorModel::coolingTextChanged);
    setReading(roaster.coolingClock(), coolingMs + 5000);
    model->update();
    QCOMPARE(changes.count(), stillCounting ? 1 : 0);
}

void TimerIndicatorTest::batchTimerCountsFromStart()
{
    Roaster roaster;
    TimerIndicatorModel* model = timerOf(roaster);
    QSignalSpy batchTexts(model, &TimerIndicatorModel::batchTextChanged);
    QSignalSpy remainingTexts(model, &TimerIndicatorModel::remainingTextChanged);

    model->startBatch();
    // A reading this low shows that the start has reset the clock.
    QCOMPARE(roaster.batchClock()->current() < 100, true);
    // The seconds were already 0, so the start itself says nothing new.
    QCOMPARE(batchTexts.count(), 0);

    setReading(roaster.batchClock(), 75500);
    model->update();
    QCOMPARE(batchTexts.count(), 1);
    QCOMPARE(batchTexts.last().first().toString(), QStringLiteral("01:15"));
    // Without a reference the expected end is 0, so the remaining time is 0 - 75 s.
    QCOMPARE(remainingTexts.last().first().toString(), QStringLiteral("-01:15"));

    // A second start while running neither resets the clock nor the text.
    model->startBatch();
    QVERIFY(roaster.batchClock()->current() >= 75500);

    model->stopBatch();
    // While stopped, the text must not follow the clock, even when update() is called.
    setReading(roaster.batchClock(), 200000);
    model->update();
    QCOMPARE(model->batchText(), QStringLiteral("01:15"));

    // Resuming continues from the clock, it does not restart it.
    model->resumeBatch();
    // 200000 ms is 3 min 20 s. There is no update() in between, so resuming has to refresh the
    // text itself.
    QCOMPARE(model->batchText(), QStringLiteral("03:20"));
}

void TimerIndicatorTest::translationAndExpectedEnd()
{
    Roaster roaster;
    TimerIndicatorModel* model = timerOf(roaster);
    QSignalSpy endTexts(model, &TimerIndicatorModel::endTextChanged);

    QByteArray profile = profileOfSeconds(600);
    QBuffer buffer(&profile);
    buffer.open(QIODevice::ReadOnly);
    roaster.loadBatch(&buffer, QStringLiteral("Plan"));
    QVERIFY(!endTexts.isEmpty());
    QCOMPARE(model->endText(), QStringLiteral("10:00"));
    // No batch is running, so all of the expected time remains.
    QCOMPARE(model->remainingText(), QStringLiteral("10:00"));

    QSignalSpy order(model, &TimerIndicatorModel::translationTextChanged);
    model->setTranslation(-1500);
    QCOMPARE(order.count(), 1);
    QCOMPARE(model->translationText(), QStringLiteral("-00:01"));
    // The translation is cut to whole seconds before it is added: 600 - 1 = 599 s, or 09:59.
    // Adding the milliseconds first would give 598500 ms and 09:58.
    QCOMPARE(model->endText(), QStringLiteral("09:59"));
    model->setTranslation(30000);
    // A new translation replaces the last one: 600 + 30 s, with nothing left of the -1500 ms.
    QCOMPARE(model->endText(), QStringLiteral("10:30"));
    QCOMPARE(model->remainingText(), QStringLiteral("10:30"));
}

void TimerIndicatorTest::displayBeforeAnyBatch()
{
    Roaster roaster;
    std::unique_ptr<QWidget> display(timerOf(roaster)->newWidget());
    QVERIFY(qobject_cast<TimerDisplay*>(display.get()));
    const TimerParts parts = partsOf(display.get());
    QCOMPARE(parts.strips.size(), 4);
    QCOMPARE(parts.batchTimer->text(), QStringLiteral("00:00"));
    for (const char* toolTip :
         {"Profile translation", "Expected end time", "Expected time remaining", "Cooling timer"}) {
        QCOMPARE(stripText(parts, QLatin1String(toolTip)), QStringLiteral("00:00"));
    }
    // The caption has no tooltip and so is not among the strips; all labels are searched for it.
    const QList<AuxLabel*> labels = display->findChildren<AuxLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](AuxLabel* label) { return label->text() == QLatin1String("Timer"); }));
}

void TimerIndicatorTest::laterDisplayShowsCurrentComparisonTexts()
{
    Roaster roaster;
    TimerIndicatorModel* model = timerOf(roaster);
    model->startBatch();
    setReading(roaster.batchClock(), 61000);
    model->update();
    model->stopBatch();
    model->setTranslation(-5000);

    std::unique_ptr<QWidget> display(model->newWidget());
    const TimerParts parts = partsOf(display.get());
    // Batch timer and cooling strip wait for the model's next texts; the
    // comparison strips show what the model holds now.
    QCOMPARE(parts.batchTimer->text(), QStringLiteral("00:00"));
    QCOMPARE(stripText(parts, QStringLiteral("Cooling timer")), QStringLiteral("00:00"));
    QCOMPARE(stripText(parts, QStringLiteral("Profile translation")), QStringLiteral("-00:05"));
    QCOMPARE(stripText(parts, QStringLiteral("Expected end time")), QStringLiteral("-00:05"));
    // Expected end less batch time: -5 - 61 = -66 s.
    QCOMPARE(stripText(parts, QStringLiteral("Expected time remaining")), QStringLiteral("-01:06"));

    setReading(roaster.coolingClock(), 10000);
    model->update();
    // 240 - 10 = 230 s, sent to the strip by the update above.
    QCOMPARE(stripText(parts, QStringLiteral("Cooling timer")), QStringLiteral("03:50"));
}

void TimerIndicatorTest::clearingResetsBatchTextOnlyWhenStopped()
{
    Roaster roaster;
    TimerIndicatorModel* model = timerOf(roaster);
    roaster.startBatch();
    setReading(roaster.batchClock(), 42000);
    model->update();
    QSignalSpy remaining(model, &TimerIndicatorModel::remainingTextChanged);

    // Clearing the live batch of a running roast leaves the time at 42 s; only the clearing after
    // endBatch() sets it back.
    roaster.getLiveBatch()->clear();
    QCOMPARE(model->batchText(), QStringLiteral("00:42"));

    roaster.endBatch();
    roaster.getLiveBatch()->clear();
    QCOMPARE(model->batchText(), QStringLiteral("00:00"));
    // The spy was set up after the last update, so neither clearing nor the end of the batch may
    // announce a remaining time.
    QCOMPARE(remaining.count(), 0);
}

void TimerIndicatorTest::rangeTimersBesideBatchTimer()
{
    IsolatedSettings::clear();
    RoasterFixture fixture;
    fixture.write();
    {
        // This roaster and its display are gone before the configuration is written again with a
        // range.
        Roaster roaster(fixture.key);
        std::unique_ptr<QWidget> display(timerOf(roaster)->newWidget());
        // The display is never shown, so isVisible() would be false with and without ranges;
        // isHidden() tells the two apart.
        QVERIFY(display->findChild<QSplitter*>()->isHidden());
        QVERIFY(!display->findChild<RangeTimerDisplay*>());
    }

    fixture.withRange = true;
    fixture.write();
    Roaster roaster(fixture.key);
    QCOMPARE(roaster.ranges()->size(), 1);
    std::unique_ptr<QWidget> display(timerOf(roaster)->newWidget());
    auto* splitter = display->findChild<QSplitter*>();
    QVERIFY(!splitter->isHidden());
    QCOMPARE(splitter->count(), 2);
    QVERIFY(qobject_cast<ScalingLabel*>(splitter->widget(0)));
    auto* area = qobject_cast<QScrollArea*>(splitter->widget(1));
    QVERIFY(area);
    QCOMPARE(area->widget()->findChildren<RangeTimerDisplay*>().size(), 1);

    // The state of the splitter survives a save and restore.
    splitter->setSizes({100, 500});
    const QByteArray state = static_cast<TimerDisplay*>(display.get())->saveState();
    std::unique_ptr<QWidget> other(timerOf(roaster)->newWidget());
    static_cast<TimerDisplay*>(other.get())->restoreState(state);
    // Compared with the splitter's own state, so what the display saves has to be exactly that.
    QCOMPARE(other->findChild<QSplitter*>()->saveState(), state);
}

MARVOK_TEST_MAIN(TimerIndicatorTest)
#include "tst_timerindicator.moc"
