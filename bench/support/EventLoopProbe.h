#ifndef EVENTLOOPPROBE_H
#define EVENTLOOPPROBE_H

#include <QElapsedTimer>
#include <QTimer>

// The longest the GUI thread went without a turn of its event loop while
// the probe ran: what any timer of the GUI thread, a roast's tick among
// them, would have waited at worst. A precise 1 ms timer notes the gaps
// between its turns.
class EventLoopProbe
{
public:
    EventLoopProbe();

    void restart();
    double longestStepMs() const;

private:
    QTimer m_turns;
    QElapsedTimer m_sinceTurn;
    qint64 m_longestNs = 0;
};

#endif
