/*
 * Edits one stored range in a two-tab dialog and writes it back on acceptance. The constructor
 * builds the widgets, setKey fills them from the range's settings group, and saveSettings writes
 * them to that same group. setKey has to run before the dialog is accepted, since it supplies
 * m_group. The two condition boxes decide which rows of the Definition tab are visible, through
 * row numbers recorded while the form is built.
 */
#include "config/RangeSettingsDialog.h"

#include "acquisition/RoasterSettings.h"
#include "config/ConfigDialogLayout.h"
#include "config/StillListedCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using Keys = RoasterSettings::RangeKeys;
using Fields = RoasterSettings::RangeFields;

namespace {

// Positions in the start and end condition boxes, in the order the constructor adds the entries.
// They are also the numbers stored in the settings, so reordering the entries would change the
// meaning of stored ranges. Position 0, the batch's own start or end, needs no further row.
constexpr int ThresholdCondition = 1;
constexpr int NoteCondition = 2;

QSpinBox* numberBox(const IntField& field)
{
    auto* box = new QSpinBox;
    box->setRange(field.minimum, field.maximum);
    return box;
}

// Returns the row's number for setRowVisible. It is the last row at this moment, and the number
// stays right only while nothing is inserted above it: Start Value follows three rows, so it gets
// 3.
int addRow(QFormLayout* form, const QString& label, QWidget* field)
{
    form->addRow(label, field);
    return form->rowCount() - 1;
}

} // namespace

RangeSettingsDialog::RangeSettingsDialog()
    : m_name(new QLineEdit)
    , m_channel(new QLineEdit)
    , m_startCondition(new QComboBox)
    , m_endCondition(new QComboBox)
    , m_startValue(numberBox(Fields::StartValue))
    , m_endValue(numberBox(Fields::EndValue))
    , m_startNote(new QLineEdit)
    , m_endNote(new QLineEdit)
    , m_skip(numberBox(Fields::Skip))
    , m_minDuration(numberBox(Fields::MinDuration))
    , m_showRate(new QCheckBox(tr("Show Rate")))
    , m_showPercent(new QCheckBox(tr("Show Percentage")))
    , m_showModifiedPercent(new QCheckBox(tr("Show Modified Percentage")))
    , m_mpMode(new QComboBox)
    , m_mpRange(new QComboBox)
{
    m_startCondition->addItems({tr("Batch Start"), tr("Threshold Value"), tr("Note")});
    m_endCondition->addItems({tr("Batch End"), tr("Threshold Value"), tr("Note")});
    m_mpMode->addItems({tr("Substitute"), tr("Exclude")});
    // Entry 0 carries no data and has to stay first, because setKey selects it by position.
    m_mpRange->addItem(QString());

    auto* definition = new QWidget;
    m_definition = new QFormLayout(definition);
    m_definition->addRow(tr("Range Name:"), m_name);
    m_definition->addRow(tr("Channel:"), m_channel);
    m_definition->addRow(tr("Start Condition"), m_startCondition);
    m_startValueRow = addRow(m_definition, tr("Start Value"), m_startValue);
    m_skipRow = addRow(m_definition, tr("Initial Skip Duration"), m_skip);
    m_startNoteRow = addRow(m_definition, tr("Start Note"), m_startNote);
    m_definition->addRow(tr("End Condition"), m_endCondition);
    m_endValueRow = addRow(m_definition, tr("End Value"), m_endValue);
    m_endNoteRow = addRow(m_definition, tr("End Note"), m_endNote);
    m_definition->addRow(tr("Minimum Duration"), m_minDuration);

    auto* statistics = new QWidget;
    auto* statisticsLayout = new QVBoxLayout(statistics);
    statisticsLayout->addWidget(m_showRate);
    statisticsLayout->addWidget(m_showPercent);
    statisticsLayout->addWidget(m_showModifiedPercent);
    auto* modified = new QHBoxLayout;
    modified->addWidget(m_mpMode);
    modified->addWidget(m_mpRange);
    statisticsLayout->addLayout(modified);
    statisticsLayout->addStretch();

    auto* tabs = new QTabWidget;
    tabs->addTab(definition, tr("Definition"));
    tabs->addTab(statistics, tr("Statistics"));
    m_stillListed = ConfigDialogLayout::arrange(this, tabs, tr("Range Configuration"));

    connect(m_startCondition, &QComboBox::currentIndexChanged, this,
            &RangeSettingsDialog::showConditionRows);
    connect(m_endCondition, &QComboBox::currentIndexChanged, this,
            &RangeSettingsDialog::showConditionRows);
    // Both boxes already stand at 0, so no signal has arrived yet to hide the rows of the other
    // conditions.
    showConditionRows();
    connect(this, &QDialog::accepted, this, &RangeSettingsDialog::saveSettings);
}

// Call it once for each dialog: the partner ranges are appended to m_mpRange, so a second call
// would list them twice. Settings that are absent, as for a new range, give the defaults.
void RangeSettingsDialog::setKey(const QString& group)
{
    m_group = group;
    m_stillListed->watchGroup(group);
    const QString roasterKey = RoasterSettings::roasterKeyOf(group);
    QSettings settings;
    const QStringList rangeKeys = RoasterSettings::usableKeys(
        RoasterSettings::readKeyList(settings, RoasterSettings::rangeListPath(roasterKey)));
    for (const QString& rangeKey : rangeKeys) {
        // The name is shown but the key is kept as data, so a stored partner survives a rename.
        m_mpRange->addItem(
            RoasterSettings::range(settings, RoasterSettings::rangeGroup(roasterKey, rangeKey))
                .name,
            rangeKey);
    }

    // Entered only after the loop, which reads other ranges by their full paths; inside the group
    // those paths would be taken relative to it.
    settings.beginGroup(group);
    m_name->setText(settings.value(Keys::Name, tr("New Range")).toString());
    m_channel->setText(settings.value(Keys::Channel).toString());
    m_startCondition->setCurrentIndex(settings.value(Keys::StartCondition, 0).toInt());
    m_startValue->setValue(Fields::StartValue.widgetValue(settings));
    m_skip->setValue(Fields::Skip.widgetValue(settings));
    m_startNote->setText(settings.value(Keys::StartNote).toString());
    m_endCondition->setCurrentIndex(settings.value(Keys::EndCondition, 0).toInt());
    m_endValue->setValue(Fields::EndValue.widgetValue(settings));
    m_endNote->setText(settings.value(Keys::EndNote).toString());
    m_minDuration->setValue(Fields::MinDuration.widgetValue(settings));
    m_showRate->setChecked(settings.value(Keys::ShowRate, true).toBool());
    m_showPercent->setChecked(settings.value(Keys::ShowPercent, false).toBool());
    m_showModifiedPercent->setChecked(settings.value(Keys::ShowModifiedPercent, false).toBool());
    m_mpMode->setCurrentIndex(settings.value(Keys::MpMode, 0).toInt());
    // The empty entry stands for no partner range, also as written by OK.
    const QString partner = settings.value(Keys::MpRange).toString();
    // A partner that is no longer among the usable ranges isn't found, which gives -1 and leaves
    // the box without a selection.
    m_mpRange->setCurrentIndex(
        partner.isEmpty() ? 0
                          : m_mpRange->findData(partner, Qt::UserRole,
                                                Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Writes the fields of hidden rows too: a range switched from Threshold Value to Note keeps its
// old start value and shows it again when switched back.
void RangeSettingsDialog::saveSettings()
{
    QSettings settings;
    settings.beginGroup(m_group);
    settings.setValue(Keys::Name, m_name->text());
    settings.setValue(Keys::Channel, m_channel->text());
    settings.setValue(Keys::StartCondition, m_startCondition->currentIndex());
    settings.setValue(Keys::StartValue, m_startValue->value());
    settings.setValue(Keys::Skip, m_skip->value());
    settings.setValue(Keys::StartNote, m_startNote->text());
    settings.setValue(Keys::EndCondition, m_endCondition->currentIndex());
    settings.setValue(Keys::EndValue, m_endValue->value());
    settings.setValue(Keys::EndNote, m_endNote->text());
    settings.setValue(Keys::MinDuration, m_minDuration->value());
    settings.setValue(Keys::ShowRate, m_showRate->isChecked());
    settings.setValue(Keys::ShowPercent, m_showPercent->isChecked());
    settings.setValue(Keys::ShowModifiedPercent, m_showModifiedPercent->isChecked());
    settings.setValue(Keys::MpMode, m_mpMode->currentIndex());
    // With entry 0 or no selection the data is an invalid variant, which setKey reads back as an
    // empty string.
    settings.setValue(Keys::MpRange, m_mpRange->currentData());
}

// Switches whole rows, so that a label goes with its field. With start at 1 and end at 2, for
// example, Start Value, Initial Skip Duration and End Note are visible while Start Note and End
// Value are hidden.
void RangeSettingsDialog::showConditionRows()
{
    const int start = m_startCondition->currentIndex();
    const int end = m_endCondition->currentIndex();
    m_definition->setRowVisible(m_startValueRow, start == ThresholdCondition);
    m_definition->setRowVisible(m_skipRow, start == ThresholdCondition);
    m_definition->setRowVisible(m_startNoteRow, start == NoteCondition);
    m_definition->setRowVisible(m_endValueRow, end == ThresholdCondition);
    m_definition->setRowVisible(m_endNoteRow, end == NoteCondition);
}
