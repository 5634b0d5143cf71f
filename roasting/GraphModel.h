/*
 * Declares a set of stored graph settings, each read through a getter and changed through a slot
 * that announces it by signal. The value range has no setter: unit groups are added first, one is
 * then selected by index, and its minimum, maximum and tick interval go out as the three value
 * signals. Widgets obtained from newWidget receive the current settings at once and later changes
 * through the signals.
 */
#ifndef GRAPHMODEL_H
#define GRAPHMODEL_H

#include "batch/MultiBatchModel.h"
#include "batch/SeriesType.h"
#include "roasting/ComponentModel.h"
#include "roasting/UnitGroup.h"

#include <QList>

// The settings of one graph, for any number of identical GraphWidgets.
// The roaster relays its recording time and live translation straight to
// recordingTimeChanged and liveTranslationChanged; the model remembers what
// passes through them, so a widget made later starts where the others are.
class GraphModel : public ComponentModel
{
    Q_OBJECT

public:
    GraphModel();

    void addUnitGroup(int min, int max, int tickInterval);
    qint64 liveTranslation() const { return m_liveTranslation; }

    int duration() const { return m_duration; }
    int durationTickInterval() const { return m_durationTickInterval; }
    int unitIndex() const { return m_unitIndex; }
    MultiBatchModel* model() const { return m_model; }
    double penWidth() const { return m_penWidth; }
    bool recording() const { return m_recording; }
    qint64 recordingTime() const { return m_recordingTime; }
    int noteRadius() const { return m_noteRadius; }
    bool showNotes() const { return m_showNotes; }
    SeriesType seriesType() const { return m_seriesType; }

public slots:
    // Returns a new, independent widget on every call; all of them follow this one model.
    QWidget* newWidget() override;

    void setDuration(int duration);
    void setDurationTickInterval(int interval);
    void setModel(MultiBatchModel* m);
    void setPenWidth(double width);
    // Takes a position in the list of added groups, so the groups have to be added before one can
    // be selected.
    void setUnitIndex(int unit);
    void setRecording(bool r);
    void setRecordingTime(qlonglong t);
    void setNoteRadius(int r);
    void setShowNotes(bool show);
    void setSeriesType(SeriesType type);
    void setLiveTranslation(qlonglong t);

signals:
    void durationChanged(int duration);
    void durationIntervalChanged(int interval);
    void valueMinChanged(int value);
    void valueMaxChanged(int value);
    void valueIntervalChanged(int value);
    void modelChanged(MultiBatchModel* model);
    void penWidthChanged(double width);
    void recordingChanged(bool recording);
    // May be emitted from outside without calling the setter; the constructor's own connection
    // then stores the value.
    void recordingTimeChanged(qlonglong t);
    void noteRadiusChanged(int radius);
    void showNotesChanged(bool show);
    void seriesTypeChanged(SeriesType type);
    void liveTranslationChanged(qlonglong t);

private:
    int m_duration = 0;
    int m_durationTickInterval = 0;
    // -1 until a group is selected; once set it stays a valid position, because groups are only
    // ever appended.
    int m_unitIndex = -1;
    QList<UnitGroup> m_unitGroups;
    // Not owned. It is handed to every new widget, so it has to stay alive or be replaced through
    // setModel for as long as newWidget may be called.
    MultiBatchModel* m_model = nullptr;
    double m_penWidth = 0.0;
    bool m_recording = false;
    qint64 m_recordingTime = 0;
    int m_noteRadius = 0;
    bool m_showNotes = true;
    SeriesType m_seriesType = Series_None;
    qint64 m_liveTranslation = 0;
};

#endif
