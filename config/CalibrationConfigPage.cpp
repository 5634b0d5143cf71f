/*
 * Edits a calibration curve held as a map from input to output, which is the page's working copy.
 * setKey fills the map from the store, addPoint and deletePoint change it, and each of them ends
 * in updateModel, which rebuilds the visible list. Nothing reaches the store until saveSettings,
 * which writes under the group given to setKey.
 */
#include "config/CalibrationConfigPage.h"

#include "acquisition/RoasterSettings.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

using Keys = RoasterSettings::ChannelKeys;
using Fields = RoasterSettings::ChannelFields;

namespace {

void setUp(QDoubleSpinBox* box, const DoubleField& field)
{
    // Decimals come before the range because the box rounds its limits to the decimals in force:
    // at the default of two, a limit of 0.001 would become 0.
    box->setDecimals(field.decimals);
    box->setRange(field.minimum, field.maximum);
}

// Shortest form that reads back as the same number, so a stored point is
// shown as it is rather than rounded to six digits.
QString exact(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

CalibrationConfigPage::CalibrationConfigPage()
    : m_input(new QDoubleSpinBox)
    , m_output(new QDoubleSpinBox)
    , m_linearWeight(new QDoubleSpinBox)
    , m_pointList(new QListView)
    , m_model(new QStandardItemModel(this))
{
    setUp(m_input, Fields::ControlPointValue);
    setUp(m_output, Fields::ControlPointValue);
    setUp(m_linearWeight, Fields::LinearWeight);
    m_pointList->setModel(m_model);
    m_pointList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The row text is only a rendering of a point, so editing it in place would not change
    // m_points.
    m_pointList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* addButton = new QPushButton(tr("Add Point"));
    auto* removeButton = new QPushButton(tr("Remove Point"));
    connect(addButton, &QPushButton::clicked, this, &CalibrationConfigPage::addPoint);
    connect(removeButton, &QPushButton::clicked, this, &CalibrationConfigPage::deletePoint);

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(tr("Input:")));
    entry->addWidget(m_input);
    entry->addWidget(new QLabel(tr("Output:")));
    entry->addWidget(m_output);
    entry->addWidget(addButton);
    auto* list = new QHBoxLayout;
    list->addWidget(m_pointList);
    list->addWidget(removeButton);
    auto* weight = new QHBoxLayout;
    weight->addWidget(new QLabel(tr("Linear Weight:")));
    weight->addWidget(m_linearWeight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(list);
    layout->addLayout(weight);
}

void CalibrationConfigPage::setKey(const QString& group)
{
    m_group = group;
    {
        QSettings settings;
        settings.beginGroup(group);
        m_linearWeight->setValue(Fields::LinearWeight.widgetValue(settings));
    }
    m_points.clear();
    // A later point with an input seen before replaces the earlier one. An
    // input that is not a number has no place in the order of inputs.
    for (const ControlPoint& point : RoasterSettings::controlPoints(group)) {
        if (std::isnan(point.input)) {
            continue;
        }
        m_points.insert(point.input, point.output);
    }
    updateModel();
}

void CalibrationConfigPage::saveSettings()
{
    QSettings settings;
    settings.beginGroup(m_group);
    settings.setValue(Keys::LinearWeight, m_linearWeight->value());
    // The old array goes first, or a shorter list would leave entries behind: saving three points
    // over five would keep the fourth and fifth in the store.
    settings.remove(Keys::ControlPoints);
    settings.beginWriteArray(Keys::ControlPoints, int(m_points.size()));
    int index = 0;
    // The map iterates by ascending input, so points are stored in that order however they were
    // entered.
    for (auto it = m_points.cbegin(); it != m_points.cend(); ++it) {
        settings.setArrayIndex(index++);
        settings.setValue(Keys::ControlPointInput, it.key());
        settings.setValue(Keys::ControlPointOutput, it.value());
    }
    settings.endArray();
}

void CalibrationConfigPage::addPoint()
{
    // An input already in the map gets the new output instead of a second point: 200 to 210
    // followed by 200 to 205 leaves only 200 to 205.
    m_points.insert(m_input->value(), m_output->value());
    updateModel();
}

void CalibrationConfigPage::deletePoint()
{
    QList<double> inputs;
    for (const QModelIndex& index : m_pointList->selectionModel()->selectedIndexes()) {
        // The key comes from the item's data as the stored double, not parsed from the row text,
        // so the removal below finds exactly the same key.
        inputs.append(index.sibling(index.row(), 0).data(Qt::UserRole).toDouble());
    }
    for (double input : std::as_const(inputs)) {
        m_points.remove(input);
    }
    updateModel();
}

void CalibrationConfigPage::updateModel()
{
    // Rebuilding from scratch also drops the selection, so deletePoint reads the selected rows
    // before it calls this.
    m_model->clear();
    for (auto it = m_points.cbegin(); it != m_points.cend(); ++it) {
        auto* item = new QStandardItem(
            QStringLiteral("%1 \u21a6 %2").arg(exact(it.key()), exact(it.value())));
        item->setData(it.key(), Qt::UserRole);
        m_model->appendRow(item);
    }
}
