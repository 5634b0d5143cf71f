/*
 * Walks the columns of a batch in order and records its curves and notes as steps of a drawing.
 * Each curve of the wanted type goes through the path kept for its column, and the notes take
 * their colour and height from the first such curve. The font has to be set before notes are
 * drawn, since their boxes are sized from it. Passing one list of placed boxes through several
 * calls lets the notes of several batches avoid each other.
 */
#include "roasting/GraphBatchDrawer.h"

#include "batch/Batch.h"
#include "roasting/GraphDrawing.h"
#include "roasting/GraphSeriesPath.h"

#include <QFontMetrics>

#include <algorithm>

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
                            QList<QRect>& placedBoxes)
{
    // Sampling stays within the batch's own bounds, so each column is asked
    // directly instead of through the batch's bound checks for every sample.
    const qint64 offset = batch->offset();
    const qint64 maxTime = batch->maxTime();
    // One path per column, matching or not, so that a path's index equals its column's. Resizing
    // keeps the paths that remain.
    paths.resize(batch->columns());
    QPen pen = style.pen;
    // The fraction is dropped, so 1.8 becomes 1; a width of 0 is Qt's cosmetic pen, one pixel
    // wide.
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
        // An annotation column is drawn only if a matching curve precedes it, as that curve
        // supplies the level of each note.
        if (type == Series_Annotation && seriesColumn >= 0 && style.showNotes)
            drawNotes(drawing, frame, style, batch, i, seriesColumn, placedBoxes);
    }
}

void GraphBatchDrawer::drawNotes(GraphDrawing& drawing, const GraphFrame& frame, const Style& style,
                                 const Batch* batch, int noteColumn, int seriesColumn,
                                 QList<QRect>& placedBoxes)
{
    const QColor color = batch->color(seriesColumn);
    QPen dotPen = style.pen;
    dotPen.setColor(color);
    const int textFlags = Qt::AlignCenter;

    for (qint64 n : batch->noteTimes()) {
        double x = 0.0;
        // A time the frame cannot place drops the whole note; a level it cannot place drops only
        // the dot, and the text box is still drawn.
        if (!frame.timeToX(double(n), x))
            continue;
        const QVariant level = batch->value(n, seriesColumn);
        double y = 0.0;
        if (frame.valueToY(level.isValid() ? level.toDouble() : 0.0, y)) {
            drawing.setPen(dotPen);
            drawing.setBrush(color);
            drawing.drawEllipse(QPointF(x, y), style.noteRadius);
        }

        const QString text = batch->value(n, noteColumn).toString();
        const QRect textBounds = noteTextBounds(text);
        const int w = textBounds.width();
        const int h = textBounds.height();
        // The box is ten pixels larger than its text each way and centred on the note, but never
        // starts left of the plot. A text 40 wide at x 100 gives left 100 - 25 = 75 and an
        // inclusive right of 75 + 40 + 9 = 124, which is 50 pixels.
        const int left = std::max(int(x - (w + 10) / 2.0), frame.left);
        QRect box(QPoint(left, frame.height - frame.xLabelHeight - 20 - h),
                  QPoint(left + w + 9, frame.height - frame.xLabelHeight - 11));
        // Each overlap lifts the box by its own height and restarts the scan, because the new
        // place may hit a box already passed. A box 24 high that meets two stacked boxes of the
        // same height and position ends 48 pixels higher.
        for (auto placed = placedBoxes.cbegin(); placed != placedBoxes.cend();) {
            if (placed->intersects(box)) {
                box.translate(0, -box.height());
                placed = placedBoxes.cbegin();
            } else {
                ++placed;
            }
        }
        placedBoxes.append(box);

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
    if (found == m_noteBounds.cend())
        found = m_noteBounds.insert(
            text, QFontMetrics(m_font, m_device).boundingRect(QRect(), Qt::AlignCenter, text));
    return *found;
}
