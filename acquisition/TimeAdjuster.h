#ifndef TIMEADJUSTER_H
#define TIMEADJUSTER_H

#include "batch/Measurement.h"

#include <QObject>

// Turns operation-clock time into batch time, passing values on only while a
// batch runs. Every recorded series starts with the last value seen before
// the batch start, at batch time 0.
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

private:
    qint64 m_startTime = 0;
    bool m_running = false;
    Measurement m_last;
};

#endif
