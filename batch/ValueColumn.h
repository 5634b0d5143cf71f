#ifndef VALUECOLUMN_H
#define VALUECOLUMN_H

#include "batch/BatchColumn.h"
#include "batch/Measurement.h"

#include <QList>

// A measured series. Input only ever appends and callers feed times that do
// not decrease, so lookups bisect the list.
class ValueColumn : public BatchColumn
{
    Q_OBJECT

public:
    explicit ValueColumn(const QString& name);

    QVariant value(qint64 time) const override;
    qint64 maxTime() const override;
    SeriesType type() const override;

    // A copy of the series, for work on another thread: take it in the GUI
    // thread and hand the copy over.
    QList<Measurement> measurements() const;

    qint64 findRisingThreshold(double threshold, qint64 time) const;

signals:
    void measurementReceived(Measurement m);

public slots:
    void clear() override;
    void input(Measurement m);
    void importStateChanged(bool state);
    void setType(SeriesType t);

private:
    qsizetype lowerBound(qint64 time) const;

    QList<Measurement> m_measurements;
    SeriesType m_type = Series_Temperature;
};

#endif
