/*
 * Records drawing calls as a list of steps and replays a range of them on a painter, either whole
 * or only where they may touch a vertical band. Each step carries the pen, brush and clip in force
 * when it was recorded, so a replay can start at or skip any step without depending on earlier
 * ones. It also carries its horizontal extent, which decides whether the band concerns it.
 */
#include "roasting/GraphDrawing.h"

#include <QPainter>

#include <algorithm>

namespace {

// How far beyond its geometry a step may change pixels: half the pen on
// either side, antialiasing and caps, with room to spare.
double reachOf(const QPen& pen)
{
    // A pen 3 wide reaches 12; pens thinner than 1, the cosmetic width 0 included, count as 1 and
    // reach 8.
    return 2.0 * std::max(pen.widthF(), 1.0) + 6.0;
}

} // namespace

void GraphDrawing::setClipRect(const QRect& rect)
{
    m_clip = rect;
    m_clipping = true;
}

// The returned reference holds only until the next step is appended, as the list may then move its
// steps; callers fill in the geometry at once.
GraphDrawing::Step& GraphDrawing::append(Kind kind, double left, double right)
{
    Step& step = m_steps.emplace_back();
    step.kind = kind;
    step.pen = m_pen;
    step.brush = m_brush;
    step.clipped = m_clipping;
    step.clip = m_clip;
    step.left = left;
    step.right = right;
    return step;
}

void GraphDrawing::drawLine(const QLine& line)
{
    // A line may run either way, while the extent needs its smaller x first.
    append(Kind::Line, std::min(line.x1(), line.x2()), std::max(line.x1(), line.x2())).line = line;
}

void GraphDrawing::drawText(const QRect& rect, int flags, const QString& text)
{
    // The right of a QRect is its last pixel, so one is added for the outer edge: left 10 and
    // width 20 give right 29 and an extent up to 30.
    Step& step = append(Kind::Text, rect.left(), rect.right() + 1);
    step.rect = rect;
    step.flags = flags;
    step.text = text;
}

void GraphDrawing::drawRect(const QRect& rect)
{
    append(Kind::Rect, rect.left(), rect.right() + 1).rect = rect;
}

void GraphDrawing::drawEllipse(const QPointF& centre, int radius)
{
    Step& step = append(Kind::Ellipse, centre.x() - radius, centre.x() + radius);
    step.centre = centre;
    step.radius = radius;
}

void GraphDrawing::drawPolyline(const QList<QPointF>& points)
{
    double left = 0;
    double right = -1;
    // For an empty list the search would return end iterators, which must not be dereferenced; the
    // extent then stays 0 to -1.
    if (!points.isEmpty()) {
        const auto [least, most] =
            std::minmax_element(points.cbegin(), points.cend(),
                                [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        left = least->x();
        right = most->x();
    }
    append(Kind::Polyline, left, right).points = points;
}

void GraphDrawing::apply(QPainter& painter, const Step& step)
{
    painter.setPen(step.pen);
    painter.setBrush(step.brush);
    // Setting the rectangle turns clipping on and replaces the painter's former clip, so a clip
    // set by the caller does not survive a replay.
    if (step.clipped)
        painter.setClipRect(step.clip);
    else
        painter.setClipping(false);
}

void GraphDrawing::drawStep(QPainter& painter, const Step& step)
{
    switch (step.kind) {
    case Kind::Line:
        painter.drawLine(step.line);
        break;
    case Kind::Text:
        painter.drawText(step.rect, step.flags, step.text);
        break;
    case Kind::Rect:
        painter.drawRect(step.rect);
        break;
    case Kind::Ellipse:
        painter.drawEllipse(step.centre, step.radius, step.radius);
        break;
    case Kind::Polyline:
        painter.drawPolyline(step.points.constData(), int(step.points.size()));
        break;
    }
}

void GraphDrawing::draw(QPainter& painter, qsizetype from, qsizetype to) const
{
    // The end is exclusive, and both bounds are clamped to the steps there are.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, m_steps.size()); ++i) {
        const Step& step = m_steps.at(i);
        apply(painter, step);
        drawStep(painter, step);
    }
}

void GraphDrawing::draw(QPainter& painter, qsizetype from, qsizetype to, Band band) const
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, m_steps.size()); ++i) {
        const Step& step = m_steps.at(i);
        const double reach = reachOf(step.pen);
        const double bandFrom = band.from - reach;
        // The band includes its last pixel column, hence the extra one. For a band from 100 to 109
        // and a pen 1 wide, steps touching 92 to 118 are drawn.
        const double bandTo = band.to + 1 + reach;
        if (step.right < bandFrom || step.left > bandTo)
            continue;
        apply(painter, step);
        if (step.kind == Kind::Polyline)
            drawPolylinePart(painter, step, bandFrom, bandTo);
        else
            drawStep(painter, step);
    }
}

void GraphDrawing::drawPolylinePart(QPainter& painter, const Step& step, double from, double to)
{
    // The segments that reach into the widened band, and one more point on
    // either side: the ends of the part then lie outside it (or are the
    // ends of the whole polyline), so its caps and the joins it lacks
    // change nothing in the band.
    const QList<QPointF>& points = step.points;
    const qsizetype count = points.size();
    // A single point has no segment to test against the band.
    if (count < 2) {
        drawStep(painter, step);
        return;
    }
    qsizetype first = -1;
    qsizetype last = -1;
    // The x values need not ascend, so every segment is tested; what lies between the first and
    // last hit is drawn as well, which keeps the part contiguous.
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const double a = points.at(i).x();
        const double b = points.at(i + 1).x();
        if (std::max(a, b) >= from && std::min(a, b) <= to) {
            if (first < 0)
                first = i;
            last = i + 1;
        }
    }
    if (first < 0)
        return;
    // With points at x 0, 10, 20, 30, 40 and 50 and limits 22 to 28, only the segment from point 2
    // to 3 hits, and points 1 to 4 are drawn.
    first = std::max<qsizetype>(first - 1, 0);
    last = std::min(last + 1, count - 1);
    painter.drawPolyline(points.constData() + first, int(last - first + 1));
}
