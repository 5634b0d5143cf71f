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

    qint64 reset();
    qint64 reference() const;
    qint64 elapsed() const;
    qint64 current() const;
    Clock* newClock() const;

private:
    QElapsedTimer* m_timer;
    qint64 m_reference = 0;
};

#endif
