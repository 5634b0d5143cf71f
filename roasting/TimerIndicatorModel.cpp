/*
 * Polls the roaster's two clocks and turns their milliseconds into text in whole seconds; update()
 * sends a text on only when its second changes. The batch slots switch the following of the batch
 * clock on and off, and stopBatch() also starts the cooling countdown. The reference batch's end
 * and the translation arrive separately and are added to give the expected end, from which the
 * remaining time is taken.
 */
#include "roasting/TimerIndicatorModel.h"

#include "acquisition/Clock.h"
#include "batch/Batch.h"
#include "roasting/Roaster.h"
#include "roasting/TimerDisplay.h"

#include <QTimer>

TimerIndicatorModel::TimerIndicatorModel(Roaster* roaster)
    : m_roaster(roaster)
    , m_updateTimer(new QTimer(this))
    , m_batchClock(roaster->batchClock())
    , m_coolingClock(roaster->coolingClock())
{
    m_updateTimer->setInterval(100);
    connect(m_updateTimer, &QTimer::timeout, this, &TimerIndicatorModel::update);
    m_updateTimer->start();

    Batch* reference = roaster->getReferenceBatch();
    connect(reference, &Batch::batchLoaded, this, [this, reference] {
        m_referenceEnd = reference->maxTime() / 1000;
        updateEndText();
    });
}

QWidget* TimerIndicatorModel::newWidget()
{
    return new TimerDisplay(this);
}

QList<RangeTimer*> TimerIndicatorModel::ranges() const
{
    return *m_roaster->ranges();
}

QString TimerIndicatorModel::formatTime(qint64 seconds)
{
    // The sign is put in front at the end, since / and % would both turn negative: -75 becomes 75,
    // then 01:15, then -01:15. Two digits are a minimum, so 6000 gives 100:00.
    const qint64 magnitude = seconds < 0 ? -seconds : seconds;
    const QString text = QStringLiteral("%1:%2")
                             .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                             .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return seconds < 0 ? QLatin1Char('-') + text : text;
}

qint64 TimerIndicatorModel::expectedEnd() const
{
    return m_referenceEnd + m_translation / 1000;
}

QString TimerIndicatorModel::batchText() const
{
    return formatTime(m_batchSeconds);
}

QString TimerIndicatorModel::coolingText() const
{
    return formatTime(m_coolingSeconds);
}

QString TimerIndicatorModel::endText() const
{
    return formatTime(expectedEnd());
}

QString TimerIndicatorModel::remainingText() const
{
    return formatTime(expectedEnd() - m_batchSeconds);
}

QString TimerIndicatorModel::translationText() const
{
    return formatTime(m_translation / 1000);
}

void TimerIndicatorModel::update()
{
    if (m_running) {
        const qint64 seconds = m_batchClock->current() / 1000;
        if (seconds != m_batchSeconds) {
            m_batchSeconds = seconds;
            emit batchTextChanged(batchText());
            emit remainingTextChanged(remainingText());
        }
    }
    if (m_cooling) {
        const qint64 elapsed = m_coolingClock->current();
        qint64 left = CoolingSeconds - elapsed / 1000;
        if (left == m_coolingSeconds) {
            return;
        }
        // A late tick may find the time overrun: at 250000 ms left would be -10, so it is set to 0
        // and the countdown ends. At 500 ms left is still 240, and the test above has already
        // returned.
        if (elapsed >= CoolingSeconds * 1000) {
            m_cooling = false;
            left = 0;
        }
        m_coolingSeconds = left;
        emit coolingTextChanged(coolingText());
    }
}

void TimerIndicatorModel::startBatch()
{
    if (m_running) {
        return;
    }
    m_batchClock->reset();
    m_running = true;
    // Shows 00:00 at once instead of at the next tick.
    update();
}

void TimerIndicatorModel::stopBatch()
{
    m_running = false;
    m_coolingSeconds = CoolingSeconds;
    m_coolingClock->reset();
    m_cooling = true;
    emit coolingTextChanged(coolingText());
}

void TimerIndicatorModel::resetBatch()
{
    if (m_running) {
        return;
    }
    m_batchSeconds = 0;
    emit batchTextChanged(batchText());
}

void TimerIndicatorModel::resumeBatch()
{
    if (m_running) {
        return;
    }
    // The clock is not reset, so the text goes on from what it reads now.
    m_running = true;
    update();
}

void TimerIndicatorModel::setTranslation(qlonglong t)
{
    m_translation = t;
    emit translationTextChanged(translationText());
    emit remainingTextChanged(remainingText());
    emit endTextChanged(endText());
}

void TimerIndicatorModel::updateEndText()
{
    emit endTextChanged(endText());
    emit remainingTextChanged(remainingText());
}
