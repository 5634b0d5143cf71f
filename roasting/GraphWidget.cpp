#include "roasting/GraphWidget.h"

#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "batch/MultiBatchModel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// More ticks than this cannot be told apart on any screen; an axis asking
// for more draws none rather than spending the paint on them.
constexpr qint64 maxTicks = 10000;

// Far outside any widget, yet small enough for the raster engine's fixed-point
// arithmetic; coordinates beyond it are clamped, which leaves the visible part
// of a line as it was.
constexpr double coordinateLimit = 1 << 20;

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

// A position that can be drawn: finite, and clamped to what the painter
// handles. Positions that cannot be placed report false.
bool placeable(double& coordinate)
{
    if (!std::isfinite(coordinate))
        return false;
    coordinate = std::clamp(coordinate, -coordinateLimit, coordinateLimit);
    return true;
}

} // namespace

struct GraphWidget::Frame
{
    int width = 0;
    int height = 0;
    int xLabelHeight = 0;
    int left = 0;
    int top = 0;
    int bottom = 0;
    int right = 0;
    int plotWidth = 0;
    int plotHeight = 0;
    int duration = 0;
    int valueMin = 0;
    int valueMax = 0;
    QPen initialPen;
    QBrush initialBrush;
    QPen seriesPen;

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
};

GraphWidget::GraphWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(300, 100);
}

MultiBatchModel* GraphWidget::model() const
{
    return m_model;
}

int GraphWidget::mapToGraph(int extent, int min, int max, int value)
{
    if (max == min)
        return 0;
    return int(qint64(value - qint64(min)) * extent / (qint64(max) - min));
}

double GraphWidget::mapToGraphF(double extent, double min, double max, double value)
{
    if (max == min)
        return 0.0;
    return (value - min) * extent / (max - min);
}

void GraphWidget::setDuration(int s)
{
    m_duration = s;
    update();
}

void GraphWidget::setDurationInterval(int s)
{
    m_durationInterval = s;
    update();
}

void GraphWidget::setValueMin(int value)
{
    m_valueMin = value;
    update();
}

void GraphWidget::setValueMax(int value)
{
    m_valueMax = value;
    update();
}

void GraphWidget::setValueInterval(int value)
{
    m_valueInterval = value;
    update();
}

void GraphWidget::setSeriesType(SeriesType type)
{
    m_seriesType = type;
    update();
}

void GraphWidget::setModel(MultiBatchModel* model)
{
    disconnect(m_modelConnection);
    m_model = model;
    if (model) {
        m_modelConnection =
            connect(model, &MultiBatchModel::dataUpdate, this, &GraphWidget::scheduleRepaint);
    }
    update();
}

void GraphWidget::setPenWidth(double width)
{
    m_penWidth = width;
    update();
}

void GraphWidget::setRecording(bool r)
{
    m_recording = r;
    update();
}

void GraphWidget::setRecordingTime(qlonglong t)
{
    if (t == m_recordingTime)
        return;
    m_recordingTime = t;
    update();
}

void GraphWidget::setNoteRadius(int r)
{
    if (r == m_noteRadius)
        return;
    m_noteRadius = r;
    update();
}

void GraphWidget::setShowNotes(bool show)
{
    if (show == m_showNotes)
        return;
    m_showNotes = show;
    update();
}

void GraphWidget::setLiveTranslation(qlonglong t)
{
    if (t == m_liveTranslation)
        return;
    m_liveTranslation = t;
    update();
}

void GraphWidget::scheduleRepaint()
{
    // A tick brings two announcements per reading of every channel; one
    // repaint covers them all, and asking again costs more than the check.
    if (m_repaintPending)
        return;
    update();
    // A hidden widget gets no paint event, but a full one when it is shown.
    m_repaintPending = isVisible() && updatesEnabled();
}

void GraphWidget::paintEvent(QPaintEvent*)
{
    m_repaintPending = false;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    Frame frame;
    frame.width = width();
    frame.height = height();
    frame.duration = m_duration;
    frame.valueMin = m_valueMin;
    frame.valueMax = m_valueMax;
    frame.initialPen = painter.pen();
    frame.initialBrush = painter.brush();

    const qint64 timeTicks = tickCount(0, m_duration, m_durationInterval);
    const qint64 valueTicks = tickCount(m_valueMin, m_valueMax, m_valueInterval);
    const int timeFlags = Qt::AlignHCenter | Qt::AlignTop;
    const int valueFlags = Qt::AlignRight | Qt::AlignVCenter;

    for (qint64 n = 0; n < timeTicks; ++n) {
        const qint64 t = n * m_durationInterval;
        const QRect bounds = painter.boundingRect(QRect(), timeFlags, labelText(t / 60));
        frame.xLabelHeight = std::max(frame.xLabelHeight, bounds.height());
    }
    int yLabelWidth = 0;
    for (qint64 n = 0; n < valueTicks; ++n) {
        const qint64 v = m_valueMin + n * m_valueInterval;
        const QRect bounds = painter.boundingRect(QRect(), valueFlags, labelText(v));
        yLabelWidth = std::max(yLabelWidth, bounds.width());
    }
    const int halfTop =
        painter.boundingRect(QRect(), valueFlags, labelText(m_valueMax)).height() / 2;
    const int lastWidth =
        painter.boundingRect(QRect(), timeFlags, labelText(m_duration / 60)).width();

    frame.left = yLabelWidth + 4;
    frame.top = halfTop + 2;
    frame.bottom = frame.height - frame.xLabelHeight - 10;
    frame.right = (frame.width - 1) - lastWidth / 2 - yLabelWidth - 5;
    frame.plotWidth = frame.right - frame.left;
    frame.plotHeight = frame.bottom - frame.top;

    painter.drawLine(frame.left, frame.top, frame.left, frame.bottom);
    painter.drawLine(frame.left, frame.bottom, frame.right, frame.bottom);

    for (qint64 n = 0; n < timeTicks; ++n) {
        const qint64 t = n * m_durationInterval;
        const int x =
            m_duration == 0 ? frame.left : int(frame.left + t * frame.plotWidth / m_duration);
        painter.drawLine(x, frame.bottom, x, frame.bottom + 3);
        const QString text = labelText(t / 60);
        QRect box = painter.boundingRect(QRect(), timeFlags, text);
        box.moveLeft(x - box.width() / 2);
        box.moveTop(frame.bottom + 5);
        painter.drawText(box, timeFlags, text);
    }
    for (qint64 n = 0; n < valueTicks; ++n) {
        const qint64 v = m_valueMin + n * m_valueInterval;
        const int y = m_valueMax == m_valueMin
            ? frame.bottom
            : int(frame.bottom
                  - (v - m_valueMin) * frame.plotHeight / (qint64(m_valueMax) - m_valueMin));
        painter.drawLine(yLabelWidth + 1, y, frame.left, y);
        const QString text = labelText(v);
        QRect box = painter.boundingRect(QRect(), valueFlags, text);
        box.moveRight(yLabelWidth - 2);
        box.moveTop(y - box.height() / 2);
        painter.drawText(box, valueFlags, text);
    }

    double recordingX = 0.0;
    if (m_recording && frame.timeToX(double(m_recordingTime + m_liveTranslation), recordingX)) {
        const int x = int(recordingX);
        painter.drawLine(x, frame.top, x, frame.bottom);
    }

    frame.seriesPen = frame.initialPen;
    frame.seriesPen.setWidth(int(m_penWidth));
    painter.setClipRect(
        QRect(QPoint(frame.left, frame.top), QPoint(frame.right - 1, frame.bottom - 1)));

    if (!m_model)
        return;
    const QList<Batch*> batches = m_model->batches();
    if (batches.isEmpty())
        return;
    const qint64 step = frame.plotWidth > 0 ? qint64(m_duration) * 1000 / frame.plotWidth : 0;
    QList<QRect> placedBoxes;
    for (auto it = batches.crbegin(); it != batches.crend(); ++it)
        paintBatch(painter, frame, *it, step, placedBoxes);
}

void GraphWidget::paintBatch(QPainter& painter, const Frame& frame, Batch* batch, qint64 step,
                             QList<QRect>& placedBoxes) const
{
    // Sampling stays within the batch's own bounds, so each column is asked
    // directly instead of through the batch's bound checks for every sample.
    const qint64 offset = batch->offset();
    const qint64 maxTime = batch->maxTime();
    QPen pen = frame.seriesPen;
    int seriesColumn = -1;
    for (int i = 0; i < batch->columns(); ++i) {
        pen.setColor(batch->color(i));
        const SeriesType type = batch->columnType(i);
        if (type == m_seriesType) {
            if (seriesColumn < 0)
                seriesColumn = i;
            if (step > 0) {
                BatchColumn* column = batch->getColumn(i);
                // The points of one path; a polyline spares building a
                // QPainterPath of them, which the painter would only turn
                // back into the same points.
                QList<QPointF> points;
                points.reserve(std::max(frame.plotWidth, 0) + 2);
                for (qint64 t = std::max<qint64>(offset, 0); t <= maxTime && t / 1000 <= m_duration;
                     t += step) {
                    const QVariant value = column->value(t - offset);
                    if (!value.isValid())
                        continue;
                    double x = 0.0;
                    double y = 0.0;
                    if (!frame.timeToX(double(t), x) || !frame.valueToY(value.toDouble(), y))
                        continue;
                    points.append(QPointF(x, y));
                }
                painter.setPen(pen);
                painter.drawPolyline(points.constData(), int(points.size()));
            }
        }
        if (type == Series_Annotation && seriesColumn >= 0 && m_showNotes)
            paintNotes(painter, frame, batch, i, seriesColumn, placedBoxes);
    }
}

void GraphWidget::paintNotes(QPainter& painter, const Frame& frame, Batch* batch, int noteColumn,
                             int seriesColumn, QList<QRect>& placedBoxes) const
{
    const QColor color = batch->color(seriesColumn);
    QPen dotPen = frame.initialPen;
    dotPen.setColor(color);
    const int textFlags = Qt::AlignCenter;

    for (qint64 n : batch->noteTimes()) {
        double x = 0.0;
        if (!frame.timeToX(double(n), x))
            continue;
        const QVariant level = batch->value(n, seriesColumn);
        double y = 0.0;
        if (frame.valueToY(level.isValid() ? level.toDouble() : 0.0, y)) {
            painter.setPen(dotPen);
            painter.setBrush(color);
            painter.drawEllipse(QPointF(x, y), m_noteRadius, m_noteRadius);
        }

        const QString text = batch->value(n, noteColumn).toString();
        const QRect textBounds = painter.boundingRect(QRect(), textFlags, text);
        const int w = textBounds.width();
        const int h = textBounds.height();
        const int left = std::max(int(x - (w + 10) / 2.0), frame.left);
        QRect box(QPoint(left, frame.height - frame.xLabelHeight - 20 - h),
                  QPoint(left + w + 9, frame.height - frame.xLabelHeight - 11));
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
        painter.setPen(QPen(color));
        painter.setBrush(frame.initialBrush);
        painter.drawRect(inner);
        painter.setPen(frame.initialPen);
        painter.drawText(inner, textFlags, text);
    }
}
