#include "roasting/GraphBatchDrawer.h"

#include "batch/Batch.h"
#include "roasting/GraphDrawing.h"
#include "roasting/GraphNotePlacer.h"
#include "roasting/GraphSeriesPath.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <optional>

void GraphBatchDrawer::setFont(const QFont& font, const QPaintDevice* device)
{
    if (font == m_font && device == m_device)
        return;
    m_font = font;
    m_device = device;
    // The cache is keyed by text alone, so a change of font or device must empty it.
    m_noteBounds.clear();
}

void GraphBatchDrawer::draw(GraphDrawing& drawing, const GraphFrame& frame, const Style& style,
                            const Batch* batch, QList<GraphSeriesPath>& paths,
                            GraphNotePlacer& placer)
{
    // Sampling stays within the batch's own bounds, so each column is asked
    // directly instead of through the batch's bound checks for every sample.
    const qint64 offset = batch->offset();
    const qint64 maxTime = batch->maxTime();
    paths.resize(batch->columns());
    QPen pen = style.pen;
    pen.setWidth(int(style.penWidth));
    int seriesColumn = -1;
    for (int i = 0; i < batch->columns(); ++i) {
        pen.setColor(batch->color(i));
        const SeriesType type = batch->columnType(i);
        if (type == style.seriesType) {
            if (seriesColumn < 0)
                seriesColumn = i;
            if (frame.sampleStep() > 0) {
                GraphSeriesPath& path = paths[i];
                path.update(batch->getColumn(i), frame, offset, maxTime);
                drawing.setPen(pen);
                drawing.setBrush(style.brush);
                drawing.drawPolyline(path.points());
            }
        }
        if (type == Series_Annotation && seriesColumn >= 0 && style.showNotes)
            drawNotes(drawing, frame, style, batch, i, seriesColumn, placer);
    }
}

void GraphBatchDrawer::drawNotes(GraphDrawing& drawing, const GraphFrame& frame, const Style& style,
                                 const Batch* batch, int noteColumn, int seriesColumn,
                                 GraphNotePlacer& placer)
{
    const QColor color = batch->color(seriesColumn);
    QPen dotPen = style.pen;
    dotPen.setColor(color);
    const int textFlags = Qt::AlignCenter;
    // A box is 10 pixels higher than its text.
    const int leastBoxHeight = 10;
    const QRectF clip = QRectF(frame.plotClip()).adjusted(-1, -1, 1, 1);
    // A dot wholly outside the plot changes no pixel of it.
    const double dotReach = std::abs(double(style.noteRadius)) + std::max(style.pen.widthF(), 1.0);
    // Nor does one drawn again less than this part of a pixel from the last:
    // notes a few milliseconds apart would otherwise draw thousands of dots
    // in one column.
    const double sameSpot = 1.0 / 16;
    std::optional<QPointF> lastDot;

    for (qint64 n : batch->noteTimes()) {
        double x = 0.0;
        if (!frame.timeToX(double(n), x))
            continue;
        const QVariant level = batch->value(n, seriesColumn);
        double y = 0.0;
        if (frame.valueToY(level.isValid() ? level.toDouble() : 0.0, y)
            && clip.intersects(QRectF(x - dotReach, y - dotReach, 2 * dotReach, 2 * dotReach))
            && !(lastDot && std::abs(x - lastDot->x()) < sameSpot
                 && std::abs(y - lastDot->y()) < sameSpot)) {
            drawing.setPen(dotPen);
            drawing.setBrush(color);
            drawing.drawEllipse(QPointF(x, y), style.noteRadius);
            lastDot = QPointF(x, y);
        }

        // Every box of this note spans these columns and is at least this
        // high, whatever its text: where it has no place there, the text
        // need not be read or measured.
        const int column = int(std::floor(x));
        if (placer.taken(std::max(column - 5, frame.left), std::max(column + 3, frame.left),
                         leastBoxHeight))
            continue;
        const QString text = batch->value(n, noteColumn).toString();
        const QRect textBounds = noteTextBounds(text);
        const int w = textBounds.width();
        const int h = textBounds.height();
        const int left = std::max(int(x - (w + 10) / 2.0), frame.left);
        QRect box(QPoint(left, frame.noteBase() - 9 - h), QPoint(left + w + 9, frame.noteBase()));
        if (placer.taken(box.left(), box.right(), box.height()) || !placer.place(box)
            || !box.intersects(frame.plotClip()))
            continue;

        const QRect inner = box.adjusted(2, 2, -2, -2);
        drawing.setPen(QPen(color));
        drawing.setBrush(style.brush);
        drawing.drawRect(inner);
        drawing.setPen(style.pen);
        drawing.drawText(inner, textFlags, text);
    }
}

QRect GraphBatchDrawer::noteTextBounds(const QString& text)
{
    auto found = m_noteBounds.constFind(text);
    if (found == m_noteBounds.cend()) {
        // Enough for the notes of any roast; the texts of a profile with
        // far more are measured again rather than all kept.
        if (m_noteBounds.size() >= maximumKeptBounds)
            m_noteBounds.clear();
        found = m_noteBounds.insert(
            text, QFontMetrics(m_font, m_device).boundingRect(QRect(), Qt::AlignCenter, text));
    }
    return *found;
}
