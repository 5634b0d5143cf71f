#ifndef CLOCK_H
#define CLOCK_H

#include <QtGlobal>

class QElapsedTimer;

// A time source over a roaster's shared monotonic timer. The operation clock
// is never reset, which is what makes reading it from device threads safe.
class Clock
{
public:
    explicit Clock(QElapsedTimer* timer);
    virtual ~Clock() = default;

    qint64 reset();
    // Places the clock's zero at an arbitrary elapsed time, so tests can
    // put a clock at a chosen reading without waiting for it.
    void setReference(qint64 reference);
    qint64 reference() const;
    // Virtual so that tests can stand in a clock that moves only when told,
    // where a reading taken a millisecond late would change a result.
    virtual qint64 elapsed() const;
    qint64 current() const;
    Clock* newClock() const;

private:
    QElapsedTimer* m_timer;
    qint64 m_reference = 0;
};

#endif
