#ifndef TIMERDISPLAY_H
#define TIMERDISPLAY_H

#include <QByteArray>
#include <QWidget>

class QSplitter;
class TimerIndicatorModel;

// The widget of a timer indicator: the batch timer, beside it the range
// timers when there are any, and below it the comparison and cooling strips.
class TimerDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit TimerDisplay(TimerIndicatorModel* model);

    QByteArray saveState() const;
    void restoreState(const QByteArray& state);

private:
    QSplitter* m_splitter;
};

#endif
