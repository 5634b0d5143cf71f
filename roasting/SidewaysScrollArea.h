#ifndef SIDEWAYSSCROLLAREA_H
#define SIDEWAYSSCROLLAREA_H

#include <QScrollArea>

// A row of widgets that scrolls sideways once its widgets at their natural
// width are wider than the window, so that a roaster with many indicators or
// buttons still fits the screen. A narrower row fills the window's width.
// The area is as tall as the row, with room for the scroll bar only while
// the bar shows, and asks for no width of its own.
class SidewaysScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit SidewaysScrollArea(QWidget* row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeRow();
    int rowWidth() const;
    int barHeight() const;

    bool m_barShown = false;
};

#endif
