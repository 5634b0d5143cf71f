#ifndef GRAPHAXES_H
#define GRAPHAXES_H

#include "roasting/GraphFrame.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class GraphDrawing;
class QPaintDevice;
class QPen;
class QSize;

// The axes of a graph for one scale and font: the tick labels are measured
// once when either changes, and the plot placed within any widget size from
// those measures.
class GraphAxes
{
public:
    struct Scale
    {
        int duration = 0;
        int durationInterval = 0;
        int valueMin = 0;
        int valueMax = 0;
        int valueInterval = 0;
        bool operator==(const Scale& other) const
        {
            return duration == other.duration && durationInterval == other.durationInterval
                && valueMin == other.valueMin && valueMax == other.valueMax
                && valueInterval == other.valueInterval;
        }
    };

    // Measures the labels again unless scale and font are those measured.
    void measure(const Scale& scale, const QFont& font, const QPaintDevice* device);
    GraphFrame frame(const QSize& size) const;
    // The axes, ticks and labels in the frame, in the pen given.
    void draw(GraphDrawing& drawing, const GraphFrame& frame, const QPen& pen) const;

private:
    struct Label
    {
        qint64 value = 0;
        QString text;
        QRect bounds;
    };

    bool m_measured = false;
    Scale m_scale;
    QFont m_font;
    QList<Label> m_timeLabels;
    QList<Label> m_valueLabels;
    int m_xLabelHeight = 0;
    int m_yLabelWidth = 0;
    int m_halfTop = 0;
    int m_lastWidth = 0;
};

#endif
