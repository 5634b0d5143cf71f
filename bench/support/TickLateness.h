#ifndef TICKLATENESS_H
#define TICKLATENESS_H

#include <QList>
#include <QObject>

class Roaster;

// How late a roaster's measurement ticks come, from its tick signal and
// its operation clock: how much longer than an interval each tick came
// after the one before. (The timer is a coarse one, whose own schedule
// floats by a few milliseconds, so a fixed grid would count its drift.) A
// gap of more than one and a half intervals has lost the ticks, and their
// readings, in between.
class TickLateness
{
public:
    TickLateness(Roaster* roaster, qint64 intervalMs);
    ~TickLateness();

    TickLateness(const TickLateness&) = delete;
    TickLateness& operator=(const TickLateness&) = delete;

    // Forgets the ticks so far, but not when the last one came: a tick
    // that comes late after it counts as late.
    void restart();

    int ticks() const;
    int skipped() const;
    // Of the lateness of the ticks, in milliseconds.
    double medianMs() const;
    double p90Ms() const;
    double maxMs() const;

private:
    void tick(qint64 at);
    double quantile(double q) const;

    qint64 m_intervalMs;
    QMetaObject::Connection m_connection;
    qint64 m_last = -1;
    QList<qint64> m_lateness;
    int m_skipped = 0;
};

#endif
