#ifndef GRAPHDRAWING_H
#define GRAPHDRAWING_H

#include <QBrush>
#include <QLine>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>

class QPainter;

// The drawing of a graph as a list of steps, each with the pen, brush and
// clip it is drawn with, so that it can be drawn whole or again only where
// it reaches into a band of columns: a recording line moving under the
// reference curves is put beneath them that way without drawing them whole.
class GraphDrawing
{
public:
    // Columns from..to (inclusive) of the widget.
    struct Band
    {
        int from = 0;
        int to = -1;
    };

    void clear() { m_steps.clear(); }
    qsizetype size() const { return m_steps.size(); }

    void setPen(const QPen& pen) { m_pen = pen; }
    void setBrush(const QBrush& brush) { m_brush = brush; }
    // Steps added from now on are clipped to rect, or to nothing but the
    // device once clipping is off.
    void setClipRect(const QRect& rect);
    void setClipping(bool enabled) { m_clipping = enabled; }

    void drawLine(const QLine& line);
    void drawText(const QRect& rect, int flags, const QString& text);
    void drawRect(const QRect& rect);
    void drawEllipse(const QPointF& centre, int radius);
    // Points that advance along x, as samples in time order do.
    void drawPolyline(const QList<QPointF>& points);

    // Draws the steps from..to (exclusive).
    void draw(QPainter& painter, qsizetype from, qsizetype to) const;
    // Draws what of the steps from..to reaches into the band: every such
    // step, but of a polyline only the stretch that reaches there, with
    // enough of it beyond the band on either side that every pixel in the
    // band comes out as when the whole polyline is drawn.
    void draw(QPainter& painter, qsizetype from, qsizetype to, Band band) const;

private:
    enum class Kind { Line, Text, Rect, Ellipse, Polyline };

    struct Step
    {
        Kind kind = Kind::Line;
        QPen pen;
        QBrush brush;
        bool clipped = false;
        QRect clip;
        // The columns the step may touch, before the pen's reach.
        double left = 0;
        double right = 0;
        QLine line;
        QRect rect;
        QPointF centre;
        int radius = 0;
        int flags = 0;
        QString text;
        QList<QPointF> points;
    };

    Step& append(Kind kind, double left, double right);
    static void apply(QPainter& painter, const Step& step);
    static void drawStep(QPainter& painter, const Step& step);
    static void drawPolylinePart(QPainter& painter, const Step& step, double from, double to);

    QList<Step> m_steps;
    QPen m_pen;
    QBrush m_brush;
    bool m_clipping = false;
    QRect m_clip;
};

#endif
