#ifndef TICKLATENESS_H
#define TICKLATENESS_H

#include <QList>
#include <QObject>

class Roaster;

// How late a roaster's measurement ticks come, from its tick signal and
// its operation clock. The ticks are due on a grid of the interval, which
// is taken to run through the earliest of them (a coarse timer may come a
// little early or late by design, so the first tick alone does not set
// it). A tick that comes more than an interval late has lost the readings
// in between, and the timer then starts a grid of its own from it.
class TickLateness
{
public:
    TickLateness(Roaster* roaster, qint64 intervalMs);
    ~TickLateness();

    TickLateness(const TickLateness&) = delete;
    TickLateness& operator=(const TickLateness&) = delete;

    // Forgets the ticks so far, but not the grid they set: a tick that
    // comes late after it counts as late.
    void restart();

    int ticks() const;
    // Ticks that did not come, their readings lost.
    int skipped() const;
    // Of the lateness of the ticks, in milliseconds.
    double medianMs() const;
    double p90Ms() const;
    double maxMs() const;

private:
    struct Grid
    {
        qint64 start = 0;
        qint64 ticks = 0;
        // The earliest offset of the grid's ticks, forgotten ones included.
        qint64 earliest = 0;
        QList<qint64> offsets;
    };

    void tick(qint64 at);
    double quantile(double q) const;

    qint64 m_intervalMs;
    QMetaObject::Connection m_connection;
    QList<Grid> m_grids;
    int m_skipped = 0;
};

#endif
