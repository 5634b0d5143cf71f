#ifndef BATCHTRANSLATOR_H
#define BATCHTRANSLATOR_H

#include "batch/Measurement.h"

#include <QObject>
#include <QString>

class Batch;
class ValueColumn;

// Lines up the live batch with the reference profile on one column by
// shifting one of the two in time, so that both rise through the threshold
// at the same moment. A positive translation shifts the reference later; zero
// or a negative one shifts the live batch later by its magnitude.
class BatchTranslator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int skip READ skip WRITE setSkip NOTIFY skipChanged)
    Q_PROPERTY(int translation READ translation WRITE setTranslation NOTIFY translationChanged)
    Q_PROPERTY(double threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)

public:
    BatchTranslator();

    // The column must be set first: the live column is looked up here only.
    void setBatches(Batch* live, Batch* reference);

    int skip() const;
    int translation() const;
    double threshold() const;
    QString column() const;
    bool autoTranslation() const;

signals:
    void skipChanged(int s);
    void translationChanged(int t);
    void thresholdChanged(double t);

public slots:
    void setColumn(QString column);
    void setSkip(int s);
    void setTranslation(int t);
    void setThreshold(double t);
    void translateImmediately();
    void referenceBatchLoaded();
    void liveMeasurementReceived(Measurement m);
    void setAutoTranslation(bool autoEnabled);

private:
    ValueColumn* valueColumn(Batch* batch) const;

    Batch* m_liveBatch = nullptr;
    Batch* m_referenceBatch = nullptr;
    QString m_column;
    int m_skip = 0;
    int m_translation = 0;
    double m_threshold;
    double m_lastValue;
    qint64 m_referenceCrossing = 0;
    // findRisingThreshold answers with the column's end when nothing crosses;
    // this tells the two apart so that a reference that never reaches the
    // threshold is never lined up with its own end.
    bool m_referenceCrossingFound = false;
    bool m_autoTranslation = false;
};

#endif
