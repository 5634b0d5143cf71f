#ifndef TIMEADJUSTER_H
#define TIMEADJUSTER_H

#include "batch/Measurement.h"

#include <QObject>

// Turns operation-clock time into batch time, passing values on only while a
// batch runs. A recorded series starts with the last value seen before the
// batch start, at batch time 0, while that value is still current: a
// channel that has gone quiet, or never spoke, records nothing it did not
// read.
class TimeAdjuster : public QObject
{
    Q_OBJECT

public:
    TimeAdjuster();

signals:
    void newData(Measurement measurement);

public slots:
    void input(Measurement measurement);
    void start(qlonglong time);
    void stop();
    // The last value is no longer current; a start before the next one
    // records nothing at batch time 0.
    void forget();

private:
    qint64 m_startTime = 0;
    bool m_running = false;
    Measurement m_last;
    bool m_hasLast = false;
};

#endif
