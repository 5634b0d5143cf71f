/*
 * Edits one name and colour pair in a settings array that is saved as a map from name to colour.
 * setSettingsKey fills the fields and remembers the old name; on acceptance saveSettings changes
 * that entry in a freshly read map and writes the whole map back.
 */
#include "config/SeriesColorDialog.h"

#include "acquisition/RoasterSettings.h"
#include "config/ColorButton.h"
#include "config/ConfigDialogLayout.h"
#include "config/StillListedCheck.h"

#include <QFormLayout>
#include <QLineEdit>

SeriesColorDialog::SeriesColorDialog()
    : m_name(new QLineEdit)
    , m_color(new ColorButton)
{
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    form->addRow(tr("Series Name"), m_name);
    form->addRow(tr("Series Color"), m_color);
    m_stillListed = ConfigDialogLayout::arrange(this, fields, tr("Marvok - Series Color Settings"));
    connect(this, &QDialog::accepted, this, &SeriesColorDialog::saveSettings);
}

void SeriesColorDialog::setSettingsKey(const QString& arrayPath, int index)
{
    m_arrayPath = arrayPath;
    const QList<ReferenceColor> entries = RoasterSettings::referenceColorsAt(arrayPath);
    // An index such as -1 starts a new entry; the empty name tells the check that nothing is
    // listed yet.
    if (index < 0 || index >= entries.size()) {
        m_name->setText(tr("Name"));
        m_color->setColor(Qt::red);
        m_stillListed->watchSeries(arrayPath, QString());
        return;
    }
    m_name->setText(entries.at(index).series);
    m_previousName = m_name->text();
    m_color->setColor(entries.at(index).color);
    m_stillListed->watchSeries(arrayPath, m_previousName);
}

void SeriesColorDialog::saveSettings()
{
    // Read again: another dialog may have changed the array meanwhile.
    QMap<QString, QColor> colors = RoasterSettings::referenceColorMap(m_arrayPath);
    // A rename from A to B drops A first, or both would remain. If B is already in the map, its
    // colour is replaced.
    if (!m_previousName.isEmpty() && m_previousName != m_name->text()) {
        colors.remove(m_previousName);
    }
    colors.insert(m_name->text(), m_color->color());
    RoasterSettings::writeReferenceColors(m_arrayPath, colors);
}
