/*
 * Keeps the times as numbers and offers them as read-only text properties, each with a change
 * signal, so that a display needs no knowledge of the clocks. The texts are computed at each read,
 * and the end and remaining times are derived from the reference end, the translation and the
 * batch seconds.
 */
#ifndef TIMERINDICATORMODEL_H
#define TIMERINDICATORMODEL_H

#include "roasting/ComponentModel.h"

#include <QList>
#include <QString>

class Clock;
class QTimer;
class RangeTimer;
class Roaster;

// The batch timer, the cooling countdown and the texts that compare the live
// batch with the reference: profile translation, expected end and time left.
class TimerIndicatorModel : public ComponentModel
{
    Q_OBJECT
    Q_PROPERTY(QString batchText READ batchText NOTIFY batchTextChanged)
    Q_PROPERTY(QString coolingText READ coolingText NOTIFY coolingTextChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY endTextChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingTextChanged)
    Q_PROPERTY(QString translationText READ translationText NOTIFY translationTextChanged)

public:
    static constexpr qint64 CoolingSeconds = 240;

    explicit TimerIndicatorModel(Roaster* roaster);

    QWidget* newWidget() override;
    QList<RangeTimer*> ranges() const;
    void updateEndText();
    static QString formatTime(qint64 seconds);

    QString batchText() const;
    QString coolingText() const;
    QString endText() const;
    QString remainingText() const;
    QString translationText() const;

signals:
    void batchTextChanged(QString text);
    void coolingTextChanged(QString text);
    void endTextChanged(QString text);
    void remainingTextChanged(QString text);
    void translationTextChanged(QString text);

public slots:
    void startBatch();
    void stopBatch();
    void resetBatch();
    void resumeBatch();
    void update();
    void setTranslation(qlonglong t);

private:
    qint64 expectedEnd() const;

    Roaster* m_roaster;
    QTimer* m_updateTimer;
    // Both clocks come from the roaster and are not deleted here.
    Clock* m_batchClock;
    Clock* m_coolingClock;
    qint64 m_batchSeconds = 0;
    // Seconds left, not elapsed: stopBatch() sets it to CoolingSeconds and update() counts it down
    // to 0.
    qint64 m_coolingSeconds = 0;
    // In seconds, and 0 until the reference batch has loaded.
    qint64 m_referenceEnd = 0;
    bool m_running = false;
    bool m_cooling = false;
    // In milliseconds, unlike the counts above.
    qint64 m_translation = 0;
};

#endif
