#ifndef RANGETIMER_H
#define RANGETIMER_H

#include "acquisition/RangeReference.h"
#include "acquisition/RangeReferenceFigures.h"
#include "acquisition/RangeTextFigures.h"
#include "batch/Measurement.h"
#include "batch/Note.h"

#include <QObject>
#include <QString>

struct RangeConfiguration;
class Batch;
class Clock;
class NoteColumn;
class QTimer;
class ValueColumn;

// Times one configured phase of a roast in the live batch and in the
// reference profile and keeps a one-line text comparing the two. A timer
// that shows a modified percentage drives a partner timer for the phase it
// leaves out or substitutes.
class RangeTimer : public QObject
{
    Q_OBJECT

public:
    RangeTimer(const QString& group, bool isPartner);
    // From the range's keys, and its partner's, as already read.
    RangeTimer(const RangeConfiguration& configuration, bool isPartner);
    ~RangeTimer() override;

    void updateText();
    void setReferenceBatch(Batch* batch);
    void setLiveBatch(Batch* batch);
    void setClock(Clock* clock);
    bool active() const;
    void updateLiveStats();
    QString text() const;
    qint64 liveDurationMs() const;
    qint64 planDurationMs() const;

    // The text for a set of figures; updateText() shows the timer's own.
    static QString composeText(const RangeTextFigures& figures);
    // Minutes and zero-padded seconds, e.g. 1:05 for 65 s.
    static QString durationText(qint64 milliseconds);

signals:
    void activeChanged(bool active);
    void textChanged(QString t);
    // The reference figures of this timer were replaced.
    void referenceFiguresApplied();

public slots:
    void updateReferenceDuration();
    void recordingChanged(bool recording);
    void receiveNewMeasurement(Measurement m);
    void receiveNewNote(Note n);
    void updateTimer();
    void clearLive();
    void receiveBatchReset(qlonglong reset);
    void updatePercentage();

private:
    qint64 now() const;
    void startLiveRange();
    void endLiveRange();
    void disconnectLive();
    RangeReference::Conditions conditions() const;
    void applyReferenceFigures(const RangeReferenceFigures& figures);

    QString m_settingsGroup;
    QString m_name;
    QString m_channel;
    QString m_startNote;
    QString m_endNote;
    double m_startValue = -1.0;
    double m_endValue = -1.0;
    double m_lastValue;
    int m_skip = 0;
    bool m_startsAtBatchStart = false;
    bool m_startsOnThreshold = false;
    bool m_startsOnNote = false;
    bool m_endsOnThreshold = false;
    bool m_endsOnNote = false;
    Clock* m_clock = nullptr;
    QTimer* m_liveTimer = nullptr;
    QTimer* m_percentTimer = nullptr;
    Batch* m_referenceBatch = nullptr;
    Batch* m_liveBatch = nullptr;
    ValueColumn* m_liveValueColumn = nullptr;
    NoteColumn* m_liveNoteColumn = nullptr;
    qint64 m_planDuration = 0;
    bool m_planValid = false;
    bool m_recording = false;
    bool m_active = false;
    qint64 m_liveStart = 0;
    qint64 m_liveEnd = 0;
    QString m_text;
    qint64 m_rateInterval = 30000;
    double m_planRate = 0.0;
    double m_liveRate = 0.0;
    double m_planPercent = 0.0;
    double m_livePercent = 0.0;
    qint64 m_batchStart = 0;
    qint64 m_batchElapsed = 0;
    int m_minDuration = 0;
    bool m_showRate = true;
    bool m_showPercent = false;
    bool m_showModifiedPercent = false;
    int m_mpMode = 0;
    RangeTimer* m_partner = nullptr;
    qint64 m_referenceDuration = 0;

    bool m_isPartner;
    // Numbers the reference computations; only the newest one's result is
    // applied, whatever order the pool finishes them in.
    quint64 m_referenceGeneration = 0;
};

#endif
