#ifndef RATEOFCHANGE_H
#define RATEOFCHANGE_H

#include "acquisition/Channel.h"

#include <QList>

// A channel that turns readings into their rate of change: the
// least-squares slope over the readings of the last cache period, per scale
// period.
class RateOfChange : public Channel
{
    Q_OBJECT

public:
    explicit RateOfChange(qlonglong cacheSeconds = 1, qlonglong scaleSeconds = 1);

public slots:
    void input(Measurement measurement) override;
    void setCacheTime(qlonglong seconds);
    void setScaleTime(qlonglong seconds);

private:
    QList<Measurement> m_cache;
    qint64 m_cacheTime;
    qint64 m_scaleTime;
};

#endif
