/*
 * Lays out and draws the axes of a graph in stages. Measuring builds the tick labels and keeps
 * their largest sizes; the frame for a widget size is then plain arithmetic on those, and drawing
 * places the stored labels in it. Measuring has to come first, and the frame passed to drawing has
 * to stem from the same measures, because tick positions combine the stored scale with the frame's
 * pixels.
 */
#include "roasting/GraphAxes.h"

#include "roasting/GraphDrawing.h"

#include <QFontMetrics>
#include <QPen>
#include <QSize>

#include <algorithm>

namespace {

// More ticks than this cannot be told apart on any screen; an axis asking
// for more draws none rather than spending the paint on them.
constexpr qint64 maxTicks = 10000;

constexpr int timeFlags = Qt::AlignHCenter | Qt::AlignTop;
constexpr int valueFlags = Qt::AlignRight | Qt::AlignVCenter;

// Both ends count when the interval divides the span: 0 to 900 by 300 gives 900 / 300 + 1 = 4
// ticks, and 0 to 1000 also gives 4, the last at 900. A reversed range gives none, nor does an
// interval of zero or less, which must not reach the division.
qint64 tickCount(qint64 first, qint64 last, qint64 interval)
{
    if (interval <= 0 || first > last)
        return 0;
    const qint64 count = (last - first) / interval + 1;
    return count > maxTicks ? 0 : count;
}

QString labelText(qint64 value)
{
    return QStringLiteral("%1").arg(value);
}

} // namespace

void GraphAxes::measure(const Scale& scale, const QFont& font, const QPaintDevice* device)
{
    if (m_measured && scale == m_scale && font == m_font)
        return;
    m_measured = true;
    m_scale = scale;
    m_font = font;
    const QFontMetrics metrics(font, device);
    const auto bounds = [&metrics](int flags, const QString& text) {
        return metrics.boundingRect(QRect(), flags, text);
    };

    m_timeLabels.clear();
    m_valueLabels.clear();
    m_xLabelHeight = 0;
    m_yLabelWidth = 0;
    const qint64 timeTicks = tickCount(0, scale.duration, scale.durationInterval);
    for (qint64 n = 0; n < timeTicks; ++n) {
        const qint64 t = n * scale.durationInterval;
        // The label shows the time divided by 60, so the tick at 300 reads 5.
        Label label{t, labelText(t / 60), QRect()};
        label.bounds = bounds(timeFlags, label.text);
        m_xLabelHeight = std::max(m_xLabelHeight, label.bounds.height());
        m_timeLabels.append(label);
    }
    const qint64 valueTicks = tickCount(scale.valueMin, scale.valueMax, scale.valueInterval);
    for (qint64 n = 0; n < valueTicks; ++n) {
        const qint64 v = scale.valueMin + n * scale.valueInterval;
        Label label{v, labelText(v), QRect()};
        label.bounds = bounds(valueFlags, label.text);
        m_yLabelWidth = std::max(m_yLabelWidth, label.bounds.width());
        m_valueLabels.append(label);
    }
    // Measured even if no tick falls on the maximum: labels centred on the ends of the axes need
    // half their size beyond the plot.
    m_halfTop = bounds(valueFlags, labelText(scale.valueMax)).height() / 2;
    m_lastWidth = bounds(timeFlags, labelText(scale.duration / 60)).width();
}

GraphFrame GraphAxes::frame(const QSize& size) const
{
    GraphFrame frame;
    frame.width = size.width();
    frame.height = size.height();
    frame.duration = m_scale.duration;
    frame.valueMin = m_scale.valueMin;
    frame.valueMax = m_scale.valueMax;
    frame.xLabelHeight = m_xLabelHeight;
    frame.yLabelWidth = m_yLabelWidth;
    frame.left = m_yLabelWidth + 4;
    frame.top = m_halfTop + 2;
    frame.bottom = frame.height - frame.xLabelHeight - 10;
    // With a width of 400, value labels 30 wide and a last time label 20 wide, left is 34 and
    // right is 399 - 10 - 30 - 5 = 354, so the plot is 320 wide. A very small widget can make the
    // plot sizes zero or negative.
    frame.right = (frame.width - 1) - m_lastWidth / 2 - m_yLabelWidth - 5;
    frame.plotWidth = frame.right - frame.left;
    frame.plotHeight = frame.bottom - frame.top;
    return frame;
}

void GraphAxes::draw(GraphDrawing& drawing, const GraphFrame& frame, const QPen& pen) const
{
    drawing.setPen(pen);
    // Ticks and labels lie outside the plot, where a clip still set from earlier steps would cut
    // them off.
    drawing.setClipping(false);
    drawing.drawLine(QLine(frame.left, frame.top, frame.left, frame.bottom));
    drawing.drawLine(QLine(frame.left, frame.bottom, frame.right, frame.bottom));

    const qint64 duration = m_scale.duration;
    for (const Label& label : m_timeLabels) {
        // With left 34, a plot width of 320 and a duration of 1200, the tick at 300 lands at 34 +
        // 300 * 320 / 1200 = 114. A zero duration must not reach the division.
        const int x =
            duration == 0 ? frame.left : int(frame.left + label.value * frame.plotWidth / duration);
        drawing.drawLine(QLine(x, frame.bottom, x, frame.bottom + 3));
        QRect box = label.bounds;
        box.moveLeft(x - box.width() / 2);
        box.moveTop(frame.bottom + 5);
        drawing.drawText(box, timeFlags, label.text);
    }
    const qint64 valueMin = m_scale.valueMin;
    // Taken in 64 bits, so that a minimum and maximum far apart cannot overflow.
    const qint64 valueSpan = qint64(m_scale.valueMax) - valueMin;
    for (const Label& label : m_valueLabels) {
        // Screen y grows downwards, so the height is subtracted: with bottom 210, plot height 200
        // and values 100 to 500, the value 200 lands at 210 - 100 * 200 / 400 = 160.
        const int y = valueSpan == 0
            ? frame.bottom
            : int(frame.bottom - (label.value - valueMin) * frame.plotHeight / valueSpan);
        drawing.drawLine(QLine(frame.yLabelWidth + 1, y, frame.left, y));
        QRect box = label.bounds;
        box.moveRight(frame.yLabelWidth - 2);
        box.moveTop(y - box.height() / 2);
        drawing.drawText(box, valueFlags, label.text);
    }
}
