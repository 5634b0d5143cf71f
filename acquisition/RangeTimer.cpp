/*
 * Follows one configured range in the batch being recorded and in a reference batch, and rebuilds
 * a one-line text as either side changes. Readings, notes, recording changes and two timers move
 * m_liveStart and m_liveEnd, which are clock times; subtracting m_batchStart turns them into batch
 * times. The reference side runs apart: updateReferenceDuration() copies its inputs, a pool thread
 * computes, and applyReferenceFigures() stores the result in the GUI thread. A main timer may own
 * one partner, which it feeds before it composes its own text from the partner's durations. The
 * clock has to be set before a range starts, because without one now() returns 0.
 */
#include "acquisition/RangeTimer.h"

#include "acquisition/Clock.h"
#include "acquisition/RoasterSettings.h"
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"
#include "util/SanitizerAnnotations.h"

#include <QDebug>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

RangeTimer::RangeTimer(const QString& group, bool isPartner)
    : RangeTimer(RoasterSettings::rangeConfiguration(group), isPartner)
{
}

// m_lastValue starts at the largest double, so the first reading cannot pass for a rising
// crossing: no threshold lies above it.
RangeTimer::RangeTimer(const RangeConfiguration& configuration, bool isPartner)
    : m_settingsGroup(configuration.group)
    , m_lastValue(std::numeric_limits<double>::max())
    , m_liveTimer(new QTimer(this))
    , m_percentTimer(new QTimer(this))
    , m_isPartner(isPartner)
{
    const RangeSettings& settings = configuration.range;
    m_name = settings.name;
    m_channel = settings.channel;
    m_minDuration = static_cast<int>(settings.minDurationMs);
    // A start condition other than 0, 1 or 2 sets no start flag, and the live range then never
    // starts.
    switch (settings.startCondition) {
    case 0:
        m_startsAtBatchStart = true;
        break;
    case 1:
        m_startsOnThreshold = true;
        m_startValue = settings.startValue;
        m_skip = static_cast<int>(settings.skipMs);
        break;
    case 2:
        m_startsOnNote = true;
        m_startNote = settings.startNote;
        break;
    default:
        break;
    }
    // Without an end flag, which is what condition 0 gives, the live range runs until recording
    // stops.
    switch (settings.endCondition) {
    case 1:
        m_endsOnThreshold = true;
        m_endValue = settings.endValue;
        break;
    case 2:
        m_endsOnNote = true;
        m_endNote = settings.endNote;
        break;
    default:
        break;
    }
    m_showRate = settings.showRate;
    m_showPercent = settings.showPercent;
    m_showModifiedPercent = settings.showModifiedPercent;
    m_mpMode = settings.mpMode;
    // The partner is built with empty partner fields and isPartner set, so the chain ends after
    // one level.
    if (!isPartner && !configuration.partnerGroup.isEmpty()) {
        m_partner = new RangeTimer(
            RangeConfiguration{configuration.partnerGroup, configuration.partner, {}, {}}, true);
        m_partner->setParent(this);
        // The two reference computations may finish in either order. If the partner's comes last,
        // the main text has to be composed again with the new partner duration.
        connect(m_partner, &RangeTimer::referenceFiguresApplied, this, &RangeTimer::updateText);
    }

    updateText();
    m_liveTimer->setInterval(100);
    m_percentTimer->setInterval(100);
    connect(m_liveTimer, &QTimer::timeout, this, &RangeTimer::updateTimer);
    connect(m_percentTimer, &QTimer::timeout, this, &RangeTimer::updatePercentage);
}

RangeTimer::~RangeTimer() = default;

// Without a clock each start and end is 0, a value updatePercentage() takes to mean that there is
// no range yet.
qint64 RangeTimer::now() const
{
    return m_clock ? m_clock->current() : 0;
}

bool RangeTimer::active() const
{
    return m_active;
}

QString RangeTimer::text() const
{
    return m_text;
}

// While the range is active the end moves with the timer ticks, so this lags the clock by up to
// about one interval.
qint64 RangeTimer::liveDurationMs() const
{
    return m_liveEnd - m_liveStart;
}

qint64 RangeTimer::planDurationMs() const
{
    return m_planDuration;
}

void RangeTimer::setClock(Clock* clock)
{
    m_clock = clock;
    if (m_partner) {
        m_partner->setClock(clock);
    }
}

// The reset time has to come from the same time base as now(), since the two are subtracted from
// each other.
void RangeTimer::receiveBatchReset(qlonglong reset)
{
    m_batchStart = reset;
    if (m_partner) {
        m_partner->receiveBatchReset(reset);
    }
}

void RangeTimer::setReferenceBatch(Batch* batch)
{
    // The main timer passes each reload on to its partner, so only the main
    // timer listens to the batch.
    if (!m_isPartner) {
        // Dropping the old connection first also keeps a batch that is set twice from starting two
        // computations per load.
        if (m_referenceBatch) {
            disconnect(m_referenceBatch, &Batch::batchLoaded, this,
                       &RangeTimer::updateReferenceDuration);
        }
        if (batch) {
            connect(batch, &Batch::batchLoaded, this, &RangeTimer::updateReferenceDuration);
        }
    }
    m_referenceBatch = batch;
    if (m_partner) {
        // Set before the computation below, which starts the partner's too.
        m_partner->m_referenceBatch = batch;
    }
    updateReferenceDuration();
}

void RangeTimer::disconnectLive()
{
    if (m_liveBatch) {
        disconnect(m_liveBatch, nullptr, this, nullptr);
    }
    if (m_liveValueColumn) {
        disconnect(m_liveValueColumn, nullptr, this, nullptr);
    }
    if (m_liveNoteColumn) {
        disconnect(m_liveNoteColumn, nullptr, this, nullptr);
    }
    m_liveValueColumn = nullptr;
    m_liveNoteColumn = nullptr;
}

void RangeTimer::setLiveBatch(Batch* batch)
{
    // The partner sets up first so that it handles each reading and note
    // before its main timer, whose text uses the partner's figures. It listens
    // to its own columns: its channel need not be the main timer's.
    if (m_partner) {
        m_partner->setLiveBatch(batch);
    }
    // Must come before m_liveBatch is replaced, because it disconnects from the batch and columns
    // still held.
    disconnectLive();
    m_liveBatch = batch;
    if (!batch) {
        return;
    }
    // clearLive() passes the call on to the partner, so a connection of the partner's own would
    // clear it twice.
    if (!m_isPartner) {
        connect(batch, &Batch::batchLoaded, this, &RangeTimer::clearLive);
    }
    // Ranges bounded by notes listen to readings too, because these keep m_lastValue and the live
    // rate current. A range from batch start to the end of recording listens to neither column and
    // advances by the timer.
    const bool onThreshold = m_startsOnThreshold || m_endsOnThreshold;
    const bool onNote = m_startsOnNote || m_endsOnNote;
    if (onThreshold || onNote) {
        m_liveValueColumn = qobject_cast<ValueColumn*>(batch->getColumn(m_channel));
        if (m_liveValueColumn) {
            connect(m_liveValueColumn, &ValueColumn::measurementReceived, this,
                    &RangeTimer::receiveNewMeasurement);
        }
    }
    if (onNote) {
        // The notes are expected in the batch's last column. If another kind of column is there,
        // the cast gives null and no note reaches this timer.
        m_liveNoteColumn = qobject_cast<NoteColumn*>(batch->getColumn(batch->columns() - 1));
        if (m_liveNoteColumn) {
            connect(m_liveNoteColumn, &NoteColumn::noteReceived, this, &RangeTimer::receiveNewNote);
        }
    }
}

// Start and end are set equal, so the duration begins at 0. The text is left to the callers, which
// refresh it once they have finished their own changes.
void RangeTimer::startLiveRange()
{
    m_active = true;
    m_liveStart = m_liveEnd = now();
    m_batchElapsed = m_liveStart - m_batchStart;
    m_liveTimer->start();
    m_percentTimer->stop();
    emit activeChanged(true);
}

// Stopping the live timer freezes m_liveEnd. The percent timer takes over because the batch goes
// on growing: a range of 120 s is 25% of the batch at 480 s but 20% at 600 s.
void RangeTimer::endLiveRange()
{
    m_liveEnd = now();
    m_batchElapsed = m_liveEnd - m_batchStart;
    m_active = false;
    m_liveTimer->stop();
    m_percentTimer->start();
    emit activeChanged(false);
}

// A repeated state changes nothing here but is still passed to the partner, which compares it with
// its own m_recording.
void RangeTimer::recordingChanged(bool recording)
{
    if (recording != m_recording) {
        if (!recording) {
            if (m_active) {
                endLiveRange();
                updateText();
            }
            // Forgets the last reading, so that a low value from this recording does not form a
            // crossing with the next reading to arrive.
            m_lastValue = std::numeric_limits<double>::max();
        } else if (m_startsAtBatchStart) {
            startLiveRange();
            // Overrides the value startLiveRange() derived from m_batchStart: a range that starts
            // with the batch has no batch time behind it.
            m_batchElapsed = 0;
            updateText();
        }
        m_recording = recording;
    }
    if (m_partner) {
        m_partner->recordingChanged(recording);
    }
}

void RangeTimer::receiveNewMeasurement(Measurement m)
{
    if (m_recording) {
        // A rising crossing needs the previous reading below the threshold and this one at or
        // above it. With 150 as the threshold, 149.5 then 150.2 starts the range, while 150.2 then
        // 151 does not.
        if (m_startsOnThreshold && !m_active && m.time > m_skip && m_lastValue < m_startValue
            && m_startValue <= m.value) {
            startLiveRange();
        }
        if (m_active) {
            // The live start is turned into batch time before the minimum is added: a range begun
            // at 60000 with a minimum of 30000 cannot end before 90000. An earlier crossing is not
            // remembered; the value has to drop and rise through the threshold again.
            if (m_endsOnThreshold && m_lastValue < m_endValue && m_endValue <= m.value
                && m.time >= (m_liveStart - m_batchStart) + m_minDuration) {
                endLiveRange();
            }
            updateLiveStats();
        }
        updateText();
    }
    // Stored last, since the crossing tests above need the previous reading, and stored outside
    // recording as well.
    m_lastValue = m.value;
}

void RangeTimer::receiveNewNote(Note n)
{
    if (!m_recording) {
        return;
    }
    bool started = false;
    if (m_startsOnNote && !m_active && n.text == m_startNote) {
        startLiveRange();
        started = true;
    }
    // The note's text must match exactly, and the minimum duration applies as it does for
    // readings. A matching note that comes too early is ignored.
    if (m_endsOnNote && m_active && n.text == m_endNote
        && n.time >= (m_liveStart - m_batchStart) + m_minDuration) {
        endLiveRange();
        updateLiveStats();
        updateText();
        return;
    }
    if (started) {
        updateText();
    }
}

void RangeTimer::updateTimer()
{
    if (m_active) {
        m_liveEnd = now();
        m_batchElapsed = m_liveEnd - m_batchStart;
        updateText();
    }
    // Passed on even when this range is inactive, since the partner's may be running.
    if (m_partner) {
        m_partner->updateTimer();
    }
}

void RangeTimer::updatePercentage()
{
    // A start of 0 means that no range has run since the last clearLive(). Once recording stops,
    // the elapsed time and with it the percentage stay as they are.
    if (m_recording && m_liveStart != 0 && m_liveEnd != 0) {
        m_batchElapsed = now() - m_batchStart;
        updateText();
    }
}

void RangeTimer::clearLive()
{
    m_batchElapsed = 0;
    m_liveRate = 0.0;
    // Has to be cleared by hand, because updateText() recomputes the percentage only from an
    // elapsed time of at least 1 ms.
    m_livePercent = 0.0;
    m_liveStart = 0;
    m_liveEnd = 0;
    updateText();
    // The partner can follow after the text: with an elapsed time of 0, composeText() does not use
    // the partner's live duration.
    if (m_partner) {
        m_partner->clearLive();
    }
}

void RangeTimer::updateLiveStats()
{
    if (m_partner) {
        m_partner->updateLiveStats();
    }
    if (m_channel.isEmpty() || !m_liveBatch) {
        return;
    }
    // Looked up by name because m_liveValueColumn stays null for a range bounded by neither
    // readings nor notes.
    auto* column = qobject_cast<ValueColumn*>(m_liveBatch->getColumn(m_channel));
    if (!column) {
        return;
    }
    const double startValue = column->value(m_liveStart - m_batchStart).toDouble();
    double endValue = m_lastValue;
    // The largest-double start value means that no reading has come in yet. The column's value at
    // the range's end stands in, with the time held to the column's last reading.
    if (m_lastValue > 10000) {
        const qint64 at = qMin(m_liveEnd - m_batchStart, column->maxTime());
        endValue = column->value(at).toDouble();
        qDebug() << "Replacing " << m_lastValue << "with " << endValue;
    }
    const qint64 duration = m_liveEnd - m_liveStart;
    // A range without length keeps the former rate instead of dividing by zero. Otherwise the rise
    // is scaled to m_rateInterval: 10 degrees in 60000 ms give 5.0 per 30000 ms.
    if (duration > 0) {
        m_liveRate = (endValue - startValue) / static_cast<double>(duration)
            * static_cast<double>(m_rateInterval);
    }
}

// The start at batch start needs no flag here, as RangeReference::compute() begins at 0 when no
// other start is set.
RangeReference::Conditions RangeTimer::conditions() const
{
    RangeReference::Conditions k;
    k.channel = m_channel;
    k.startsOnThreshold = m_startsOnThreshold;
    k.startsOnNote = m_startsOnNote;
    k.endsOnThreshold = m_endsOnThreshold;
    k.endsOnNote = m_endsOnNote;
    k.startValue = m_startValue;
    k.endValue = m_endValue;
    k.skip = m_skip;
    k.minDuration = m_minDuration;
    k.startNote = m_startNote;
    k.endNote = m_endNote;
    k.rateInterval = m_rateInterval;
    return k;
}

// One computation of the reference figures: the copy it works on and what
// it found. Shared by the GUI thread, which fills in the copy and reads the
// figures, and the pool thread, which writes them.
struct ReferenceComputation
{
    RangeReference reference;
    RangeReferenceFigures figures;
};

// Marks the hand-overs between the GUI thread and the pool for the thread
// sanitizer; only its address is used.
static char handOverToken;

void RangeTimer::updateReferenceDuration()
{
    if (m_partner) {
        m_partner->updateReferenceDuration();
    }
    if (!m_referenceBatch) {
        return;
    }
    // The copy is taken here, in the GUI thread; the pool thread never sees
    // the batch, which may be reloaded or cleared while it computes.
    auto work = std::make_shared<ReferenceComputation>(
        ReferenceComputation{RangeReference(*m_referenceBatch, conditions()), {}});
    // Gives this request its number. If request 4 finishes after request 5 was made, the numbers
    // differ and its figures are dropped.
    const quint64 generation = ++m_referenceGeneration;

    // The pool thread touches nothing of this timer: it only reports to the
    // future, which outlives the timer if need be.
    QFutureInterface<void> promise;
    promise.reportStarted();
    // As a child of the timer the watcher dies with it, so the callback below cannot run on a
    // destroyed timer.
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture(), so that a computation that finishes at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, work, generation] {
        annotateTakeOver(&handOverToken);
        watcher->deleteLater();
        if (generation == m_referenceGeneration) {
            applyReferenceFigures(work->figures);
        }
    });
    watcher->setFuture(promise.future());

    // The shared pointer keeps the copy and the figures alive until both the task and the callback
    // are done with them.
    std::function<void()> task = [work, promise]() mutable {
        annotateTakeOver(&handOverToken);
        work->figures = work->reference.compute();
        // Must come before reportFinished(), after which the GUI thread may read the figures.
        annotateHandOver(&handOverToken);
        promise.reportFinished();
    };
    annotateHandOver(&handOverToken);
    QThreadPool::globalInstance()->start(std::move(task));
}

void RangeTimer::applyReferenceFigures(const RangeReferenceFigures& figures)
{
    m_planDuration = figures.planDuration;
    m_planValid = figures.planValid;
    // An undefined rate or percentage leaves the former figure in place.
    if (figures.planRateDefined) {
        m_planRate = figures.planRate;
    }
    if (figures.planPercentDefined) {
        m_planPercent = figures.planPercent;
    }
    m_referenceDuration = figures.referenceDuration;
    updateText();
    emit referenceFiguresApplied();
}

void RangeTimer::updateText()
{
    if (m_batchElapsed >= 1) {
        m_livePercent = static_cast<double>(m_liveEnd - m_liveStart)
            / static_cast<double>(m_batchElapsed) * 100.0;
    }
    RangeTextFigures f;
    f.name = m_name;
    f.liveDuration = m_liveEnd - m_liveStart;
    f.batchElapsed = m_batchElapsed;
    f.liveRate = m_liveRate;
    f.livePercent = m_livePercent;
    f.planValid = m_planValid;
    f.planDuration = m_planDuration;
    f.planRate = m_planRate;
    f.planPercent = m_planPercent;
    f.referenceDuration = m_referenceDuration;
    f.showRate = m_showRate;
    f.showPercent = m_showPercent;
    f.showModifiedPercent = m_showModifiedPercent;
    f.mpMode = m_mpMode;
    if (m_partner) {
        f.hasPartner = true;
        f.partnerLiveDuration = m_partner->liveDurationMs();
        f.partnerPlanDuration = m_partner->planDurationMs();
    }
    const QString text = composeText(f);
    // Ticks come far more often than the shown seconds change, so listeners hear of real changes
    // only.
    if (text != m_text) {
        m_text = text;
        emit textChanged(m_text);
    }
}

// Cuts to whole seconds toward zero: 65999 ms gives 1:05, -1500 ms gives -0:01 and -500 ms gives
// 0:00. Minutes do not roll over into hours, so 3600000 ms reads 60:00.
QString RangeTimer::durationText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    const qint64 magnitude = seconds < 0 ? -seconds : seconds;
    QString secondsText = QString::number(magnitude % 60);
    if (secondsText.size() == 1) {
        secondsText.prepend(QLatin1Char('0'));
    }
    const QString text = QStringLiteral("%1:%2").arg(magnitude / 60).arg(secondsText);
    return seconds < 0 ? QLatin1Char('-') + text : text;
}

// A share whose divisor is zero (or that is otherwise undefined) has no
// meaningful figure; it reads "-" like any other missing reference part.
static QString percentText(double numerator, double divisor)
{
    const double share = numerator / divisor * 100.0;
    if (divisor == 0.0 || !std::isfinite(share)) {
        return RangeTimer::tr("-");
    }
    return QStringLiteral("%1%").arg(share, 0, 'f', 1);
}

QString RangeTimer::composeText(const RangeTextFigures& f)
{
    const auto oneDecimal = [](double value) { return QStringLiteral("%1").arg(value, 0, 'f', 1); };
    QString planDurationText = tr("-");
    QString planRateText = tr("-");
    QString planPercentText = tr("-");
    // An invalid plan shows a dash for the duration, the rate and the percentage, whatever numbers
    // it carries.
    if (f.planValid) {
        planDurationText = durationText(f.planDuration);
        planRateText = oneDecimal(f.planRate);
        planPercentText = QStringLiteral("%1%").arg(f.planPercent, 0, 'f', 1);
    }
    // All three strings go into one arg() call, so a name that happens to contain %2 is not filled
    // in a second time.
    QString text =
        QStringLiteral("%1: %2/%3").arg(f.name, durationText(f.liveDuration), planDurationText);
    if (f.showRate) {
        text += QStringLiteral(" | %1/%2").arg(oneDecimal(f.liveRate), planRateText);
    }
    if (f.showPercent) {
        text += QStringLiteral(" | %1/%2")
                    .arg(QStringLiteral("%1%").arg(f.livePercent, 0, 'f', 1), planPercentText);
    }
    if (f.showModifiedPercent && f.hasPartner) {
        qint64 excluded = 0;
        QString planText;
        // Mode 1 leaves the partner's phase out of the total. With 120 s live, 600 s elapsed and a
        // partner of 100 s, the share is 120 / 500, or 24.0%.
        if (f.mpMode == 1) {
            excluded = f.partnerLiveDuration;
            planText = f.planValid
                ? percentText(static_cast<double>(f.planDuration),
                              static_cast<double>(f.referenceDuration - f.partnerPlanDuration))
                : tr("-");
        } else if (f.mpMode == 0) {
            // Mode 0 replaces the partner's live length by its planned one. With 120 s live, 600 s
            // elapsed and a partner of 130 s planned as 100 s, 30 s are excluded and 120 / 570
            // gives 21.1%.
            excluded = f.partnerLiveDuration - f.partnerPlanDuration;
            planText = planPercentText;
        }
        // Before any batch time has passed the live share reads 0.0%, not the dash percentText()
        // gives for a zero divisor.
        const QString liveText = f.batchElapsed == 0
            ? QStringLiteral("%1%").arg(0.0, 0, 'f', 1)
            : percentText(static_cast<double>(f.liveDuration),
                          static_cast<double>(f.batchElapsed - excluded));
        text += QStringLiteral(" | %1/%2").arg(liveText, planText);
    }
    return text;
}
