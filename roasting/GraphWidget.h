#ifndef GRAPHWIDGET_H
#define GRAPHWIDGET_H

#include "batch/MultiBatchModel.h"
#include "batch/SeriesType.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class Batch;
class QPainter;
class QRect;

// Plots the series of one kind of every batch of a table model against batch
// time, with the recording line and, where enabled, the notes. Everything is
// redrawn from the batches on each repaint.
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
    void scheduleRepaint();

    struct Frame;

    void paintBatch(QPainter& painter, const Frame& frame, Batch* batch, qint64 step,
                    QList<QRect>& placedBoxes) const;
    void paintNotes(QPainter& painter, const Frame& frame, Batch* batch, int noteColumn,
                    int seriesColumn, QList<QRect>& placedBoxes) const;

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
};

#endif
