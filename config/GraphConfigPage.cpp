/*
 * Edits a roaster's graph settings and the colours of its reference series, storing a changed
 * number at once rather than on a save. Each number box is tied to an update function, which
 * passes its key to write(), and to a loader in m_loaders, which setKey() runs to show a roaster.
 * write() uses the group of m_roasterKey, so setKey() must run before a value can change. The
 * series list works through dialogs instead: they or deleteSeries() change the stored colours, and
 * readColorList() then rebuilds the rows.
 */
#include "config/GraphConfigPage.h"

#include "acquisition/RoasterSettings.h"
#include "config/ConfigDialogOpener.h"
#include "config/SeriesColorDialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

using Fields = RoasterSettings::GraphFields;

namespace {

// The boxes exist already and keep their connections; adding them to the form makes the group
// their parent, so it deletes them.
QGroupBox* axisGroup(const QString& title, const QList<std::pair<QString, QSpinBox*>>& rows)
{
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    for (const auto& [label, box] : rows) {
        form->addRow(label, box);
    }
    return group;
}

} // namespace

GraphConfigPage::GraphConfigPage()
    : m_penWidth(new QDoubleSpinBox)
    , m_seriesView(new QListView)
    , m_seriesModel(new QStandardItemModel(this))
{
    using Page = GraphConfigPage;
    QSpinBox* duration = intBox(Fields::Duration, &Page::updateDuration);
    QSpinBox* durationTick =
        intBox(Fields::DurationTickInterval, &Page::updateDurationTickInterval);
    QSpinBox* minTempC = intBox(Fields::MinTempC, &Page::updateMinTempC);
    QSpinBox* maxTempC = intBox(Fields::MaxTempC, &Page::updateMaxTempC);
    QSpinBox* tempCTick = intBox(Fields::TempCTickInterval, &Page::updateTempCTickInterval);
    QSpinBox* minTempF = intBox(Fields::MinTempF, &Page::updateMinTempF);
    QSpinBox* maxTempF = intBox(Fields::MaxTempF, &Page::updateMaxTempF);
    QSpinBox* tempFTick = intBox(Fields::TempFTickInterval, &Page::updateTempFTickInterval);
    QSpinBox* minRateC = intBox(Fields::MinRateC, &Page::updateMinRateC);
    QSpinBox* minRateF = intBox(Fields::MinRateF, &Page::updateMinRateF);
    QSpinBox* maxRateC = intBox(Fields::MaxRateC, &Page::updateMaxRateC);
    QSpinBox* maxRateF = intBox(Fields::MaxRateF, &Page::updateMaxRateF);
    QSpinBox* rateTickC = intBox(Fields::RateTickC, &Page::updateRateTickC);
    QSpinBox* rateTickF = intBox(Fields::RateTickF, &Page::updateRateTickF);
    QSpinBox* unitlessMin = intBox(Fields::UnitlessMin, &Page::updateUnitlessMin);
    QSpinBox* unitlessMax = intBox(Fields::UnitlessMax, &Page::updateUnitlessMax);
    QSpinBox* unitlessTick = intBox(Fields::UnitlessTick, &Page::updateUnitlessTick);
    // setRange() rounds its limits to the decimals in force, so those come first. The connection
    // follows the range for the same reason as in intBox().
    m_penWidth->setDecimals(Fields::PenWidth.decimals);
    m_penWidth->setRange(Fields::PenWidth.minimum, Fields::PenWidth.maximum);
    connect(m_penWidth, &QDoubleSpinBox::valueChanged, this, &GraphConfigPage::updatePenWidth);
    m_loaders.append([this](const QSettings& settings) {
        m_penWidth->setValue(Fields::PenWidth.widgetValue(settings));
        updatePenWidth(m_penWidth->value());
    });
    QSpinBox* noteRadius = intBox(Fields::NoteRadius, &Page::updateDotRadius);

    auto* axes = new QHBoxLayout;
    axes->addWidget(axisGroup(tr("Celsius Temperature Settings"),
                              {{tr("Minimum"), minTempC},
                               {tr("Maximum"), maxTempC},
                               {tr("Tick Interval"), tempCTick},
                               {tr("Rate Minimum"), minRateC},
                               {tr("Rate Maximum"), maxRateC},
                               {tr("Rate Tick Interval"), rateTickC}}));
    axes->addWidget(axisGroup(tr("Fahrenheit Temperature Settings"),
                              {{tr("Minimum"), minTempF},
                               {tr("Maximum"), maxTempF},
                               {tr("Tick Interval"), tempFTick},
                               {tr("Rate Minimum"), minRateF},
                               {tr("Rate Maximum"), maxRateF},
                               {tr("Rate Tick Interval"), rateTickF}}));
    axes->addWidget(axisGroup(tr("Unitless Axis Settings"),
                              {{tr("Minimum"), unitlessMin},
                               {tr("Maximum"), unitlessMax},
                               {tr("Tick Interval"), unitlessTick}}));

    m_seriesView->setModel(m_seriesModel);
    // The row text is the series name that deleteSeries() looks up, so it must not be editable in
    // place.
    m_seriesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* newButton = new QPushButton(tr("New Series"));
    auto* editButton = new QPushButton(tr("Edit Series"));
    auto* deleteButton = new QPushButton(tr("Delete Series"));
    connect(newButton, &QPushButton::clicked, this, &GraphConfigPage::newSeries);
    connect(editButton, &QPushButton::clicked, this, &GraphConfigPage::editSeries);
    connect(deleteButton, &QPushButton::clicked, this, &GraphConfigPage::deleteSeries);
    auto* seriesButtons = new QVBoxLayout;
    seriesButtons->addWidget(newButton);
    seriesButtons->addWidget(editButton);
    seriesButtons->addStretch();
    seriesButtons->addWidget(deleteButton);
    auto* colors = new QGroupBox(tr("Reference Batch Series Colors"));
    auto* colorsLayout = new QHBoxLayout(colors);
    colorsLayout->addWidget(m_seriesView);
    colorsLayout->addLayout(seriesButtons);

    auto* inner = new QWidget;
    auto* form = new QFormLayout(inner);
    form->addRow(tr("Duration (min)"), duration);
    form->addRow(tr("Duration Tick Interval"), durationTick);
    form->addRow(axes);
    form->addRow(tr("Pen Width"), m_penWidth);
    form->addRow(tr("Note Dot Radius"), noteRadius);
    form->addRow(colors);
    setWidget(inner);
    setWidgetResizable(true);
}

// Makes a spin box, ties it to writer and queues its loader. The range is set before the
// connection because it can move the new box's 0: a minimum of 1 makes it 1 and emits
// valueChanged, which would store a value before a roaster is known.
QSpinBox* GraphConfigPage::intBox(const IntField& field, void (GraphConfigPage::*writer)(int))
{
    auto* box = new QSpinBox;
    box->setRange(field.minimum, field.maximum);
    connect(box, &QSpinBox::valueChanged, this, writer);
    // field is captured by reference, so it must outlive the page; a temporary would not do. The
    // writer is called outright because setValue() emits valueChanged only for a change: with the
    // box at 15 and 15 loaded no signal comes, yet the call still stores 15 for this roaster, even
    // if it was only a default.
    m_loaders.append([this, box, &field, writer](const QSettings& settings) {
        box->setValue(field.widgetValue(settings));
        (this->*writer)(box->value());
    });
    return box;
}

void GraphConfigPage::setKey(const QString& key)
{
    // Set before the loaders run, since they store as well as load: with the old key still in
    // place, the new roaster's values would be written over the previous one's.
    m_roasterKey = key;
    QSettings settings;
    settings.beginGroup(RoasterSettings::roasterGroup(key));
    for (const auto& load : std::as_const(m_loaders)) {
        load(settings);
    }
    settings.endGroup();
    readColorList();
}

// This and the update functions after it run when the user changes a box and again from its
// loader, so they also receive values just read. They rely on the box to have kept the value in
// range.
void GraphConfigPage::updateDuration(int value)
{
    write(Fields::Duration.key, value);
}

void GraphConfigPage::updateDurationTickInterval(int value)
{
    write(Fields::DurationTickInterval.key, value);
}

void GraphConfigPage::updateMinTempC(int value)
{
    write(Fields::MinTempC.key, value);
}

void GraphConfigPage::updateMaxTempC(int value)
{
    write(Fields::MaxTempC.key, value);
}

void GraphConfigPage::updateTempCTickInterval(int value)
{
    write(Fields::TempCTickInterval.key, value);
}

// Celsius and Fahrenheit limits are separate entries; changing one does not convert or touch the
// other.
void GraphConfigPage::updateMinTempF(int value)
{
    write(Fields::MinTempF.key, value);
}

void GraphConfigPage::updateMaxTempF(int value)
{
    write(Fields::MaxTempF.key, value);
}

void GraphConfigPage::updateTempFTickInterval(int value)
{
    write(Fields::TempFTickInterval.key, value);
}

void GraphConfigPage::updateMinRateC(int value)
{
    write(Fields::MinRateC.key, value);
}

void GraphConfigPage::updateMinRateF(int value)
{
    write(Fields::MinRateF.key, value);
}

void GraphConfigPage::updateMaxRateC(int value)
{
    write(Fields::MaxRateC.key, value);
}

void GraphConfigPage::updateMaxRateF(int value)
{
    write(Fields::MaxRateF.key, value);
}

void GraphConfigPage::updateRateTickC(int value)
{
    write(Fields::RateTickC.key, value);
}

void GraphConfigPage::updateRateTickF(int value)
{
    write(Fields::RateTickF.key, value);
}

void GraphConfigPage::updateUnitlessMin(int value)
{
    write(Fields::UnitlessMin.key, value);
}

void GraphConfigPage::updateUnitlessMax(int value)
{
    write(Fields::UnitlessMax.key, value);
}

void GraphConfigPage::updateUnitlessTick(int value)
{
    write(Fields::UnitlessTick.key, value);
}

void GraphConfigPage::updatePenWidth(double value)
{
    write(Fields::PenWidth.key, value);
}

void GraphConfigPage::updateDotRadius(int r)
{
    write(Fields::NoteRadius.key, r);
}

// Makes one item per entry, in the order received, so that a row number is also the position
// editSeries() hands to the dialog. clear() keeps a reload from doubling the rows.
void GraphConfigPage::readColorList()
{
    m_seriesModel->clear();
    for (const ReferenceColor& entry : RoasterSettings::referenceColorsAt(colorsPath())) {
        auto* item = new QStandardItem(entry.series);
        item->setData(entry.color, Qt::DecorationRole);
        m_seriesModel->appendRow(item);
    }
}

// The group is worked out on each call, so a write follows the current m_roasterKey. The QVariant
// lets the int and double writers share this function.
void GraphConfigPage::write(const char* key, const QVariant& value) const
{
    QSettings settings;
    settings.beginGroup(RoasterSettings::roasterGroup(m_roasterKey));
    settings.setValue(key, value);
}

QString GraphConfigPage::colorsPath() const
{
    return RoasterSettings::referenceColorsPath(m_roasterKey);
}

void GraphConfigPage::newSeries()
{
    auto* dialog = new SeriesColorDialog;
    // Rows count from 0, so -1 names no existing series.
    dialog->setSettingsKey(colorsPath(), -1);
    ConfigDialogOpener::open(dialog, this, [this] { readColorList(); });
}

void GraphConfigPage::editSeries()
{
    // QListView selects a single row by default, so the loop opens one dialog, or none if nothing
    // is selected.
    for (const QModelIndex& index : m_seriesView->selectionModel()->selectedIndexes()) {
        auto* dialog = new SeriesColorDialog;
        dialog->setSettingsKey(colorsPath(), index.row());
        ConfigDialogOpener::open(dialog, this, [this] { readColorList(); });
    }
}

void GraphConfigPage::deleteSeries()
{
    // Series are removed by name, not by row, so taking one out does not shift the others. With
    // nothing selected, the map is written back as it was read.
    QMap<QString, QColor> colors = RoasterSettings::referenceColorMap(colorsPath());
    for (const QModelIndex& index : m_seriesView->selectionModel()->selectedIndexes()) {
        colors.remove(index.data(Qt::DisplayRole).toString());
    }
    RoasterSettings::writeReferenceColors(colorsPath(), colors);
    readColorList();
}
