/*
 * Stores the settings of a graph and passes each change on by signal to the widgets that newWidget
 * has made. Most setters return early when the value is unchanged and otherwise store it before
 * emitting, so a slot that reads the model back sees the new value. A new widget is connected
 * first and then given the stored values by direct calls, after which the signals alone keep it in
 * step. The value range is the exception: it comes from the chosen unit group and is sent as three
 * separate signals.
 */
#include "roasting/GraphModel.h"

#include "roasting/GraphWidget.h"

GraphModel::GraphModel()
{
    // Values relayed to the signals from outside bypass the setters; these
    // connections come first, so the stored value is current before any
    // widget hears of it.
    connect(this, &GraphModel::recordingTimeChanged, this,
            [this](qlonglong t) { m_recordingTime = t; });
    connect(this, &GraphModel::liveTranslationChanged, this,
            [this](qlonglong t) { m_liveTranslation = t; });
}

// Groups are addressed by the order in which they were added, counting from 0. Adding one neither
// selects it nor emits anything; setUnitIndex has to pick it afterwards.
void GraphModel::addUnitGroup(int min, int max, int tickInterval)
{
    m_unitGroups.append(UnitGroup{min, max, tickInterval});
}

// The widget is created without a parent, so the caller has to place it in a layout or delete it.
// Its connections end with it, and the model keeps no list of its widgets.
QWidget* GraphModel::newWidget()
{
    auto* widget = new GraphWidget;
    connect(this, &GraphModel::durationChanged, widget, &GraphWidget::setDuration);
    connect(this, &GraphModel::durationIntervalChanged, widget, &GraphWidget::setDurationInterval);
    connect(this, &GraphModel::valueMinChanged, widget, &GraphWidget::setValueMin);
    connect(this, &GraphModel::valueMaxChanged, widget, &GraphWidget::setValueMax);
    connect(this, &GraphModel::valueIntervalChanged, widget, &GraphWidget::setValueInterval);
    connect(this, &GraphModel::modelChanged, widget, &GraphWidget::setModel);
    connect(this, &GraphModel::penWidthChanged, widget, &GraphWidget::setPenWidth);
    connect(this, &GraphModel::recordingChanged, widget, &GraphWidget::setRecording);
    connect(this, &GraphModel::recordingTimeChanged, widget, &GraphWidget::setRecordingTime);
    connect(this, &GraphModel::noteRadiusChanged, widget, &GraphWidget::setNoteRadius);
    connect(this, &GraphModel::showNotesChanged, widget, &GraphWidget::setShowNotes);
    connect(this, &GraphModel::seriesTypeChanged, widget, &GraphWidget::setSeriesType);
    connect(this, &GraphModel::liveTranslationChanged, widget, &GraphWidget::setLiveTranslation);

    widget->setDuration(m_duration);
    widget->setDurationInterval(m_durationTickInterval);
    widget->setModel(m_model);
    widget->setPenWidth(m_penWidth);
    widget->setRecording(m_recording);
    widget->setRecordingTime(m_recordingTime);
    widget->setNoteRadius(m_noteRadius);
    widget->setShowNotes(m_showNotes);
    widget->setSeriesType(m_seriesType);
    widget->setLiveTranslation(m_liveTranslation);
    // Before a unit is chosen the index is -1, which at() must not be given; the widget then keeps
    // the value range it was constructed with.
    if (m_unitIndex >= 0) {
        const UnitGroup& group = m_unitGroups.at(m_unitIndex);
        widget->setValueMin(group.min);
        widget->setValueMax(group.max);
        widget->setValueInterval(group.tickInterval);
    }
    return widget;
}

void GraphModel::setDuration(int duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit durationChanged(duration);
}

void GraphModel::setDurationTickInterval(int interval)
{
    if (interval == m_durationTickInterval)
        return;
    m_durationTickInterval = interval;
    emit durationIntervalChanged(interval);
}

// Emits even for the pointer already set, so every widget connects to the model anew and repaints.
void GraphModel::setModel(MultiBatchModel* m)
{
    m_model = m;
    emit modelChanged(m);
}

void GraphModel::setPenWidth(double width)
{
    m_penWidth = width;
    emit penWidthChanged(width);
}

void GraphModel::setUnitIndex(int unit)
{
    // An index outside the list is ignored and the previous choice stays. With two groups, 0 and 1
    // are accepted while -1 and 2 are not.
    if (unit < 0 || unit == m_unitIndex || unit >= m_unitGroups.size())
        return;
    m_unitIndex = unit;
    const UnitGroup& group = m_unitGroups.at(unit);
    // Between these signals a widget briefly holds the new minimum with the old maximum. That is
    // never painted, since its setters only request a repaint for later.
    emit valueMinChanged(group.min);
    emit valueMaxChanged(group.max);
    emit valueIntervalChanged(group.tickInterval);
}

void GraphModel::setRecording(bool r)
{
    if (r == m_recording)
        return;
    m_recording = r;
    emit recordingChanged(r);
}

void GraphModel::setRecordingTime(qlonglong t)
{
    if (t == m_recordingTime)
        return;
    m_recordingTime = t;
    emit recordingTimeChanged(t);
}

void GraphModel::setNoteRadius(int r)
{
    if (r == m_noteRadius)
        return;
    m_noteRadius = r;
    emit noteRadiusChanged(r);
}

void GraphModel::setShowNotes(bool show)
{
    if (show == m_showNotes)
        return;
    m_showNotes = show;
    emit showNotesChanged(show);
}

void GraphModel::setSeriesType(SeriesType type)
{
    if (type == m_seriesType)
        return;
    m_seriesType = type;
    emit seriesTypeChanged(type);
}

void GraphModel::setLiveTranslation(qlonglong t)
{
    if (t == m_liveTranslation)
        return;
    m_liveTranslation = t;
    emit liveTranslationChanged(t);
}
