#ifndef GRAPHWIDGET_H
#define GRAPHWIDGET_H

#include "batch/MultiBatchModel.h"
#include "batch/SeriesType.h"
#include "roasting/GraphAxes.h"
#include "roasting/GraphBatchDrawer.h"
#include "roasting/GraphBatchLook.h"
#include "roasting/GraphDrawing.h"
#include "roasting/GraphNotePlacer.h"
#include "roasting/GraphSeriesPath.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class Batch;
class QPainter;
class QRect;

// Plots the series of one kind of every batch of a table model against batch
// time, with the recording line and, where enabled, the notes.
//
// The first batch is the one that grows while a roast records; what the
// others show (the references), with the axes and labels, is drawn once into
// a picture kept for as long as the size, scale, translations and their data
// stay, and each repaint puts the live batch over it. Readings appended to
// the live batch repaint only the columns between the old and the new end of
// its curves, and the recording line only where it was and where it is.
class GraphWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GraphWidget(QWidget* parent = nullptr);

    static int mapToGraph(int extent, int min, int max, int value);
    static double mapToGraphF(double extent, double min, double max, double value);

    int duration() const { return m_duration; }
    int durationInterval() const { return m_durationInterval; }
    int valueMin() const { return m_valueMin; }
    int valueMax() const { return m_valueMax; }
    int valueInterval() const { return m_valueInterval; }
    SeriesType seriesType() const { return m_seriesType; }
    MultiBatchModel* model() const;
    double penWidth() const { return m_penWidth; }
    bool recording() const { return m_recording; }
    qint64 recordingTime() const { return m_recordingTime; }
    int noteRadius() const { return m_noteRadius; }
    bool showNotes() const { return m_showNotes; }
    qint64 liveTranslation() const { return m_liveTranslation; }

public slots:
    void setDuration(int s);
    void setDurationInterval(int s);
    void setValueMin(int value);
    void setValueMax(int value);
    void setValueInterval(int value);
    void setSeriesType(SeriesType type);
    void setModel(MultiBatchModel* model);
    void setPenWidth(double width);
    void setRecording(bool r);
    void setRecordingTime(qlonglong t);
    void setNoteRadius(int r);
    void setShowNotes(bool show);
    void setLiveTranslation(qlonglong t);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the kept picture was drawn from; any difference draws it anew.
    struct PictureSource
    {
        GraphFrame frame;
        qreal pixelRatio = 1.0;
        QFont font;
        qint64 paletteKey = 0;
        SeriesType seriesType = Series_None;
        double penWidth = 0.0;
        int noteRadius = 0;
        bool showNotes = false;
        QList<GraphBatchLook> references;
    };
    void scheduleRepaint();
    void repaintAll();
    void repaintRecordingLine(qint64 oldPosition, bool wasRecording);
    GraphFrame currentFrame();
    PictureSource pictureSource(const GraphFrame& frame) const;
    bool pictureCurrent(const GraphFrame& frame) const;
    const Batch* liveBatch() const;
    // Readings appended to the live batch since its last paint change at
    // most these columns; an empty rect when they change nothing visible.
    QRect liveGrowth(const GraphFrame& frame) const;
    // Up to which batch time the live batch's first curve has readings.
    qint64 liveSeriesEnd() const;
    bool liveNotesMayMove() const;
    QRect recordingStrip(const GraphFrame& frame, bool recording, qint64 position) const;

    void drawPicture(const QFont& font);
    // The kept picture drawn from its steps, with the recording line
    // between the axes and the references; only within band if given.
    void drawPictureSteps(QPainter& painter, const GraphDrawing::Band* band) const;
    void paintRecordingStrip(QPainter& painter, const QRect& exposed);
    GraphBatchDrawer::Style batchStyle();

    int m_duration = 1200;
    int m_durationInterval = 120;
    int m_valueMin = 0;
    int m_valueMax = 500;
    int m_valueInterval = 100;
    SeriesType m_seriesType = Series_Temperature;
    QPointer<MultiBatchModel> m_model;
    double m_penWidth = 0.0;
    bool m_recording = false;
    qint64 m_recordingTime = 0;
    int m_noteRadius = 3;
    bool m_showNotes = true;
    qint64 m_liveTranslation = 0;

    QMetaObject::Connection m_modelConnection;
    bool m_repaintPending = false;
    QRect m_pendingGrowth;

    GraphAxes m_axes;
    GraphFrame m_frame;
    // Set while painting: the pens the widget's painter starts with.
    QPen m_initialPen;
    QBrush m_initialBrush;

    // The axes and the references, as steps (the axes first) and as pixels.
    bool m_pictureValid = false;
    PictureSource m_pictureSource;
    GraphDrawing m_picture;
    qsizetype m_axesSteps = 0;
    QImage m_pictureImage;
    GraphNotePlacer m_referenceBoxes;
    // Where the recording line is put beneath the references.
    QImage m_strip;

    // How the live batch looked when last painted.
    GraphBatchLook m_liveLook;
    qint64 m_liveSeriesEnd = 0;
    QList<GraphSeriesPath> m_livePaths;
    GraphDrawing m_liveDrawing;
    GraphBatchDrawer m_batchDrawer;
};

#endif
