#ifndef TICKLATENESS_H
#define TICKLATENESS_H

#include <QList>
#include <QObject>

class Roaster;

// How late a roaster's measurement ticks come, from its tick signal and
// its operation clock, against the grid the timer keeps: a precise timer
// is due one interval after it was last due, however late that tick came.
// A tick more than an interval late has lost the ticks, and their
// readings, in between; the timer then starts its grid afresh from it.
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
    qint64 m_due = -1;
    QList<qint64> m_lateness;
    int m_skipped = 0;
};

#endif
