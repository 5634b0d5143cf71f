#ifndef GRAPHFRAME_H
#define GRAPHFRAME_H

#include <QRect>

#include <algorithm>
#include <cmath>

// Where the plot of a graph lies in its widget and what it maps: batch time
// in ms along x, values along y.
struct GraphFrame
{
    int width = 0;
    int height = 0;
    int xLabelHeight = 0;
    int yLabelWidth = 0;
    int left = 0;
    int top = 0;
    int bottom = 0;
    int right = 0;
    int plotWidth = 0;
    int plotHeight = 0;
    int duration = 0;
    int valueMin = 0;
    int valueMax = 0;

    // Far outside any widget, yet small enough for the raster engine's
    // fixed-point arithmetic; coordinates beyond it are clamped, which
    // leaves the visible part of a line as it was.
    static constexpr double coordinateLimit = 1 << 20;

    // A position that can be drawn: finite, and clamped to what the painter
    // handles. Positions that cannot be placed report false.
    static bool placeable(double& coordinate)
    {
        if (!std::isfinite(coordinate))
            return false;
        coordinate = std::clamp(coordinate, -coordinateLimit, coordinateLimit);
        return true;
    }

    // The x of a batch time in ms; false when it cannot be placed.
    bool timeToX(double milliseconds, double& x) const
    {
        if (duration == 0)
            return false;
        x = milliseconds / 1000.0 * plotWidth / duration + left;
        return placeable(x);
    }

    bool valueToY(double value, double& y) const
    {
        if (valueMax == valueMin)
            return false;
        y = bottom - (value - valueMin) * plotHeight / (double(valueMax) - valueMin);
        return placeable(y);
    }

    // The bottom row of a note box before it is moved up: one pixel above
    // the time axis.
    int noteBase() const { return height - xLabelHeight - 11; }

    QRect plotClip() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

    // The batch times of the samples of a curve are a grid of this step,
    // about one per column of the plot; 0 when there is no room for any.
    qint64 sampleStep() const { return plotWidth > 0 ? qint64(duration) * 1000 / plotWidth : 0; }

    // The last batch time the plot samples: times run while time / 1000
    // stays within the duration.
    qint64 lastSampleTime() const { return duration >= 0 ? qint64(duration) * 1000 + 999 : -1; }

    bool operator==(const GraphFrame& other) const
    {
        return width == other.width && height == other.height && xLabelHeight == other.xLabelHeight
            && yLabelWidth == other.yLabelWidth && left == other.left && top == other.top
            && bottom == other.bottom && right == other.right && duration == other.duration
            && valueMin == other.valueMin && valueMax == other.valueMax;
    }
    bool operator!=(const GraphFrame& other) const { return !(*this == other); }
};

#endif
