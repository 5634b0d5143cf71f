/*
 * Paints a graph in two layers: the axes and the reference batches (those after the first) are
 * kept as drawing steps and as an image, and the live first batch is drawn over them anew at each
 * paint. Setters that affect the kept picture drop it through repaintAll, while a moving recording
 * line or a growing live batch asks for a few columns only. paintEvent rebuilds the picture when
 * its recorded source no longer matches, then puts down picture, recording line and live batch in
 * that order. It leaves behind the frame, look and curve paths that the next model update is
 * judged against.
 */
#include "roasting/GraphWidget.h"

#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "batch/MultiBatchModel.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The recording line touches the columns beside its own; this many on
// either side are drawn again when it moves.
constexpr int stripReach = 3;

// Around a curve's new end the pen reaches this far.
int growthReach(double penWidth)
{
    // Widths below 1 count as 1, so a hairline reaches 8 pixels; a width of 3.5 is cut to 3 and
    // reaches 12.
    return 2 * std::max(int(penWidth), 1) + 6;
}

// A column of the widget for an x far outside it, without overflow.
int columnOf(double x)
{
    // floor rather than a plain cast, which would round towards zero: -0.5 belongs to column -1,
    // not 0.
    return int(std::floor(std::clamp(x, -1.0e6, 1.0e6)));
}

} // namespace

GraphWidget::GraphWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(300, 100);
}

MultiBatchModel* GraphWidget::model() const
{
    return m_model;
}

// Scales value from min..max onto 0..extent: extent 300, range 50..250 and value 100 give 50 * 300
// / 200 = 75. The arithmetic is 64-bit so that the product does not overflow int. Values outside
// the range are not clamped and land outside the extent.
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
    repaintAll();
}

void GraphWidget::setDurationInterval(int s)
{
    m_durationInterval = s;
    repaintAll();
}

void GraphWidget::setValueMin(int value)
{
    m_valueMin = value;
    repaintAll();
}

void GraphWidget::setValueMax(int value)
{
    m_valueMax = value;
    repaintAll();
}

void GraphWidget::setValueInterval(int value)
{
    m_valueInterval = value;
    repaintAll();
}

void GraphWidget::setSeriesType(SeriesType type)
{
    m_seriesType = type;
    repaintAll();
}

void GraphWidget::setModel(MultiBatchModel* model)
{
    // Without this, the previous model would go on triggering repaints of a graph that no longer
    // shows it.
    disconnect(m_modelConnection);
    m_model = model;
    if (model) {
        m_modelConnection =
            connect(model, &MultiBatchModel::dataUpdate, this, &GraphWidget::scheduleRepaint);
    }
    repaintAll();
}

void GraphWidget::setPenWidth(double width)
{
    m_penWidth = width;
    repaintAll();
}

void GraphWidget::setRecording(bool r)
{
    if (r == m_recording)
        return;
    m_recording = r;
    // The check above proves the old state was the opposite of r, so one of the two strips is
    // always empty and only the line that appears or vanishes is repainted.
    repaintRecordingLine(m_recordingTime + m_liveTranslation, !r);
}

void GraphWidget::setRecordingTime(qlonglong t)
{
    if (t == m_recordingTime)
        return;
    // The line stands at recording time plus translation; the old place must be taken before the
    // member changes, or the old line would stay on screen.
    const qint64 was = m_recordingTime + m_liveTranslation;
    m_recordingTime = t;
    repaintRecordingLine(was, m_recording);
}

void GraphWidget::setNoteRadius(int r)
{
    if (r == m_noteRadius)
        return;
    m_noteRadius = r;
    repaintAll();
}

void GraphWidget::setShowNotes(bool show)
{
    if (show == m_showNotes)
        return;
    m_showNotes = show;
    repaintAll();
}

void GraphWidget::setLiveTranslation(qlonglong t)
{
    if (t == m_liveTranslation)
        return;
    const qint64 was = m_recordingTime + m_liveTranslation;
    m_liveTranslation = t;
    repaintRecordingLine(was, m_recording);
}

// Marks the kept picture as outdated. Until the next paint has rebuilt it, model updates and line
// moves also ask for the whole widget, as there is no valid picture to patch.
void GraphWidget::repaintAll()
{
    m_pictureValid = false;
    update();
}

void GraphWidget::scheduleRepaint()
{
    // A tick brings two announcements per reading of every channel; one
    // repaint covers them all, and asking again costs more than the check.
    if (m_repaintPending)
        return;
    // A hidden widget gets no paint event, but a full one when it is shown.
    const bool shown = isVisible() && updatesEnabled();
    if (shown && m_pictureValid && m_model) {
        const GraphFrame frame = currentFrame();
        // A partial repaint is enough only if the references are unchanged, the live batch has
        // merely grown, and no note dot can shift. m_repaintPending stays false on this path, so a
        // later reading can still widen the area.
        if (pictureCurrent(frame) && m_liveLook.matches(liveBatch()) && !liveNotesMayMove()) {
            const QRect growth = liveGrowth(frame);
            // Growth already asked for is skipped; paintEvent empties m_pendingGrowth. An empty
            // growth, as when every curve has filled the plot, needs no paint at all.
            if (!growth.isEmpty() && !m_pendingGrowth.contains(growth)) {
                m_pendingGrowth |= growth;
                update(growth);
            }
            return;
        }
    }
    update();
    // Set only when a paint event will follow to clear it. Set on a hidden widget, it could make
    // later updates return early with nothing on the way.
    m_repaintPending = shown;
}

void GraphWidget::repaintRecordingLine(qint64 oldPosition, bool wasRecording)
{
    if (!m_pictureValid) {
        update();
        return;
    }
    const QRect before = recordingStrip(m_frame, wasRecording, oldPosition);
    const QRect after = recordingStrip(m_frame, m_recording, m_recordingTime + m_liveTranslation);
    // Moves within one pixel column end here: at one pixel per second with the plot starting at
    // 40, 10200 ms and 10700 ms give x 50.2 and 50.7, both column 50.
    if (before == after)
        return;
    if (!before.isEmpty())
        update(before);
    if (!after.isEmpty())
        update(after);
}

GraphFrame GraphWidget::currentFrame()
{
    m_axes.measure({m_duration, m_durationInterval, m_valueMin, m_valueMax, m_valueInterval},
                   font(), this);
    return m_axes.frame(size());
}

// Records what the picture is drawn from. An input added here must also be compared in
// pictureCurrent. The label intervals are in neither, so their setters have to drop the picture
// themselves.
GraphWidget::PictureSource GraphWidget::pictureSource(const GraphFrame& frame) const
{
    PictureSource source;
    source.frame = frame;
    source.pixelRatio = devicePixelRatioF();
    source.font = font();
    source.paletteKey = palette().cacheKey();
    source.seriesType = m_seriesType;
    source.penWidth = m_penWidth;
    source.noteRadius = m_noteRadius;
    source.showNotes = m_showNotes;
    if (!m_model)
        return source;
    const QList<Batch*> batches = m_model->batches();
    // Batch 0 is the live one and not part of the picture, so reference i is stored at i - 1.
    for (qsizetype i = 1; i < batches.size(); ++i)
        source.references.append(GraphBatchLook(batches.at(i), GraphBatchLook::Readings::Fixed));
    return source;
}

bool GraphWidget::pictureCurrent(const GraphFrame& frame) const
{
    // Asked for every reading and every paint: compares in place rather
    // than building a source to compare.
    const PictureSource& source = m_pictureSource;
    if (frame != source.frame || devicePixelRatioF() != source.pixelRatio || font() != source.font
        || palette().cacheKey() != source.paletteKey || m_seriesType != source.seriesType
        || m_penWidth != source.penWidth || m_noteRadius != source.noteRadius
        || m_showNotes != source.showNotes)
        return false;
    const QList<Batch*> batches = m_model ? m_model->batches() : QList<Batch*>();
    // No model or no batches would give -1, hence the lower bound of 0. Equal counts also keep the
    // index below within the list.
    if (std::max<qsizetype>(batches.size() - 1, 0) != source.references.size())
        return false;
    for (qsizetype i = 1; i < batches.size(); ++i) {
        if (!source.references.at(i - 1).matches(batches.at(i)))
            return false;
    }
    return true;
}

const Batch* GraphWidget::liveBatch() const
{
    return m_model && !m_model->batches().isEmpty() ? m_model->batches().first() : nullptr;
}

bool GraphWidget::liveNotesMayMove() const
{
    // A note's dot sits on the first curve at the note's time, which
    // readings up to that time still move.
    return m_showNotes && !m_liveLook.noteTimes().isEmpty()
        && m_liveLook.noteTimes().last() > m_liveSeriesEnd;
}

// The batch time up to which the first curve of the shown type has readings, or the batch's end if
// it has no such column. Reads m_liveLook, which must be set beforehand.
qint64 GraphWidget::liveSeriesEnd() const
{
    const Batch* batch = m_liveLook.batch();
    if (!batch)
        return 0;
    for (int c = 0; c < batch->columns(); ++c) {
        if (batch->columnType(c) == m_seriesType)
            return std::min(batch->getColumn(c)->maxTime() + batch->offset(), batch->maxTime());
    }
    return batch->maxTime();
}

// The columns between the earliest end of the drawn curves and the batch's new end, widened by the
// pen's reach. With pen width 2 the reach is 10, so ends at 118.9 and 120.4 and a batch end at
// 123.2 give columns 108 to 133, cut to the plot. Paths and look must describe the same columns,
// so callers check the look first.
QRect GraphWidget::liveGrowth(const GraphFrame& frame) const
{
    const Batch* batch = m_liveLook.batch();
    double from = 0.0;
    double to = 0.0;
    if (!batch || !frame.timeToX(double(batch->maxTime()), to))
        return QRect();
    bool any = false;
    for (int c = 0; c < m_livePaths.size(); ++c) {
        if (m_liveLook.columnType(c) != m_seriesType)
            continue;
        if (m_livePaths.at(c).complete())
            continue;
        const QList<QPointF>& points = m_livePaths.at(c).points();
        double end = 0.0;
        // A curve without points yet starts from its settled time instead.
        if (!points.isEmpty())
            end = points.constLast().x();
        else if (!frame.timeToX(double(m_livePaths.at(c).settled()), end))
            continue;
        from = any ? std::min(from, end) : end;
        any = true;
    }
    if (!any)
        return QRect();
    const int reach = growthReach(m_penWidth);
    const QRect columns(QPoint(columnOf(from) - reach, 0),
                        QPoint(columnOf(to) + reach, frame.height - 1));
    return columns & frame.plotClip();
}

QRect GraphWidget::recordingStrip(const GraphFrame& frame, bool recording, qint64 position) const
{
    double x = 0.0;
    if (!recording || !frame.timeToX(double(position), x))
        return QRect();
    // Seven columns centred on the line: x 50.7 gives 47 to 53. int(x) must round as in
    // drawPictureSteps, or the line would be off centre.
    return QRect(int(x) - stripReach, 0, 2 * stripReach + 1, frame.height) & rect();
}

// Also hands the current font to the drawer, so it has to run before each draw. The pen and brush
// are those paintEvent took from its fresh painter, and the values must follow the field order of
// Style.
GraphBatchDrawer::Style GraphWidget::batchStyle()
{
    m_batchDrawer.setFont(font(), this);
    return {m_seriesType, m_penWidth, m_noteRadius, m_showNotes, m_initialPen, m_initialBrush};
}

void GraphWidget::paintEvent(QPaintEvent* event)
{
    m_repaintPending = false;
    m_pendingGrowth = QRect();
    QPainter painter(this);
    m_initialPen = painter.pen();
    m_initialBrush = painter.brush();

    m_frame = currentFrame();
    if (!m_pictureValid || !pictureCurrent(m_frame)) {
        m_pictureSource = pictureSource(m_frame);
        drawPicture(painter.font());
    }
    if (painter.paintEngine()->type() == QPaintEngine::Raster) {
        painter.drawImage(QPoint(0, 0), m_pictureImage);
        painter.setRenderHint(QPainter::Antialiasing);
        // Comes before the live batch is drawn, because the strip replaces every pixel in its
        // columns and would wipe out the live curves there.
        paintRecordingStrip(painter, event->rect());
    } else {
        // A printer or a vector format gets the lines, not their pixels.
        painter.setRenderHint(QPainter::Antialiasing);
        drawPictureSteps(painter, nullptr);
    }

    m_liveLook = GraphBatchLook(liveBatch(), GraphBatchLook::Readings::Growing);
    m_liveSeriesEnd = liveSeriesEnd();
    m_liveDrawing.clear();
    m_liveDrawing.setClipRect(m_frame.plotClip());
    if (m_liveLook.batch()) {
        // A copy, so that live notes stack above the reference notes without joining them. Placed
        // into the kept boxes, they would climb higher with each paint.
        GraphNotePlacer placer = m_referenceBoxes;
        m_batchDrawer.draw(m_liveDrawing, m_frame, batchStyle(), m_liveLook.batch(), m_livePaths,
                           placer);
    } else {
        m_livePaths.clear();
    }
    if (event->rect().contains(rect()))
        m_liveDrawing.draw(painter, 0, m_liveDrawing.size());
    else
        m_liveDrawing.draw(painter, 0, m_liveDrawing.size(),
                           {event->rect().left(), event->rect().right()});
}

// Needs m_frame, m_initialPen and m_initialBrush of the current paint. Builds the step list first,
// then renders it into the image.
void GraphWidget::drawPicture(const QFont& font)
{
    m_picture.clear();
    m_axes.draw(m_picture, m_frame, m_initialPen);
    // Marks where the axes end and the references begin; the recording line is later drawn between
    // the two.
    m_axesSteps = m_picture.size();
    m_picture.setClipRect(m_frame.plotClip());
    GraphNotePlacer placer(m_frame.top, m_frame.noteBase());
    if (m_model) {
        const QList<Batch*> batches = m_model->batches();
        // Backwards, so that batch 1 lies on top of the later ones and its notes are placed last.
        for (qsizetype i = batches.size() - 1; i >= 1; --i) {
            QList<GraphSeriesPath> paths;
            m_batchDrawer.draw(m_picture, m_frame, batchStyle(), batches.at(i), paths, placer);
        }
    }
    m_referenceBoxes = placer;

    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a 300 x 100 widget at ratio 1.5 gets 450 x 150. Setting the ratio
    // lets the steps keep using widget coordinates.
    m_pictureImage = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_pictureImage.setDevicePixelRatio(ratio);
    // Forces a new strip image. Comparing sizes alone would miss a changed ratio: 300 x 100 at 2
    // and 600 x 200 at 1 have equal pixel sizes.
    m_strip = QImage();
    QPainter painter(&m_pictureImage);
    // A new QImage holds uninitialised pixels, so the background has to be filled first.
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    painter.setFont(font);
    painter.setLayoutDirection(layoutDirection());
    painter.setRenderHint(QPainter::Antialiasing);
    m_picture.draw(painter, 0, m_picture.size());
    m_pictureValid = true;
}

void GraphWidget::drawPictureSteps(QPainter& painter, const GraphDrawing::Band* band) const
{
    const auto draw = [&](qsizetype from, qsizetype to) {
        if (band)
            m_picture.draw(painter, from, to, *band);
        else
            m_picture.draw(painter, from, to);
    };
    draw(0, m_axesSteps);
    double x = 0.0;
    if (m_recording && m_frame.timeToX(double(m_recordingTime + m_liveTranslation), x)) {
        // The steps drawn before may have left their own clip and pen on the painter.
        painter.setClipping(false);
        painter.setPen(m_initialPen);
        painter.drawLine(int(x), m_frame.top, int(x), m_frame.bottom);
    }
    draw(m_axesSteps, m_picture.size());
}

void GraphWidget::paintRecordingStrip(QPainter& painter, const QRect& exposed)
{
    // The line lies beneath the references: where it is, the picture is
    // drawn again in a strip with the line between axes and references.
    const QRect strip =
        recordingStrip(m_frame, m_recording, m_recordingTime + m_liveTranslation) & exposed;
    if (strip.isEmpty())
        return;
    if (m_strip.size() != m_pictureImage.size()) {
        m_strip = QImage(m_pictureImage.size(), QImage::Format_ARGB32_Premultiplied);
        m_strip.setDevicePixelRatio(m_pictureImage.devicePixelRatio());
    }
    const GraphDrawing::Band band{strip.left(), strip.right()};
    QPainter stripPainter(&m_strip);
    // The strip image is reused between moves, so what an earlier line left here is covered first.
    // Steps may also draw beyond the strip, but only the strip is copied out.
    stripPainter.fillRect(strip, palette().brush(QPalette::Window));
    stripPainter.setFont(painter.font());
    stripPainter.setLayoutDirection(layoutDirection());
    stripPainter.setRenderHint(QPainter::Antialiasing);
    drawPictureSteps(stripPainter, &band);
    stripPainter.end();
    const qreal ratio = m_strip.devicePixelRatio();
    // The source rectangle counts image pixels, not widget coordinates: at ratio 2, a strip from
    // column 47 and 7 wide is read from pixel 94, 14 wide.
    const QRect source(QPoint(int(strip.left() * ratio), int(strip.top() * ratio)),
                       QSize(int(strip.width() * ratio), int(strip.height() * ratio)));
    painter.drawImage(strip, m_strip, source);
}
