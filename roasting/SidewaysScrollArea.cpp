#include "roasting/SidewaysScrollArea.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

SidewaysScrollArea::SidewaysScrollArea(QWidget* row)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, row->sizePolicy().verticalPolicy());
    // Placed by hand: a resizable widget would be squeezed to its minimum,
    // which for the indicators is no width at all. The scroll area watches
    // its widget, whose hints change as the row's widgets do, through
    // eventFilter().
    setWidget(row);
}

QSize SidewaysScrollArea::sizeHint() const
{
    const QSize row = widget()->sizeHint();
    return QSize(std::min(row.width(), QScrollArea::sizeHint().width()),
                 row.height() + barHeight());
}

QSize SidewaysScrollArea::minimumSizeHint() const
{
    // The scroll bar's own width stands for none: the row scrolls instead.
    return QSize(QScrollArea::minimumSizeHint().width(),
                 widget()->minimumSizeHint().height() + barHeight());
}

void SidewaysScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeRow();
}

bool SidewaysScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        placeRow();
    }
    return handled;
}

void SidewaysScrollArea::placeRow()
{
    // The bar's height goes below the row and never changes the width the
    // row is given, so this settles at once.
    const int width = rowWidth();
    const bool barShown = width > viewport()->width();
    widget()->resize(width, viewport()->height());
    if (barShown != m_barShown) {
        m_barShown = barShown;
        updateGeometry();
    }
}

int SidewaysScrollArea::rowWidth() const
{
    const QWidget* row = widget();
    const int natural = std::max(row->sizeHint().width(), row->minimumSizeHint().width());
    return std::clamp(viewport()->width(), natural, std::max(natural, row->maximumWidth()));
}

int SidewaysScrollArea::barHeight() const
{
    return m_barShown ? horizontalScrollBar()->sizeHint().height() : 0;
}
