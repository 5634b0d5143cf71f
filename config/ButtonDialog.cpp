/*
 * Loads one control's settings group into three text fields and writes them back when the dialog
 * is accepted. setKey has to come before saving, since it sets the group that saveSettings writes
 * to.
 */
#include "config/ButtonDialog.h"

#include "acquisition/RoasterSettings.h"
#include "config/ConfigDialogLayout.h"
#include "config/StillListedCheck.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>

using Keys = RoasterSettings::ControlKeys;

ButtonDialog::ButtonDialog()
    : m_name(new QLineEdit)
    , m_text(new QLineEdit)
    , m_note(new QLineEdit)
{
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Button Text:"), m_text);
    form->addRow(tr("Note Text:"), m_note);
    // setKey uses the returned check, so the layout must be arranged first.
    m_stillListed = ConfigDialogLayout::arrange(this, fields, tr("Button Configuration"));
    connect(this, &QDialog::accepted, this, &ButtonDialog::saveSettings);
}

void ButtonDialog::setKey(const QString& group)
{
    m_group = group;
    m_stillListed->watchGroup(group);
    QSettings settings;
    settings.beginGroup(group);
    // A missing key shows its default, and accepting the dialog then stores that default even if
    // nobody edited the field.
    m_name->setText(settings.value(Keys::Name, tr("Button")).toString());
    m_text->setText(settings.value(Keys::Text, tr("Button")).toString());
    m_note->setText(settings.value(Keys::Note, tr("Note")).toString());
}

void ButtonDialog::saveSettings()
{
    QSettings settings;
    settings.beginGroup(m_group);
    // The type is written at each save, so a new group becomes a button control once accepted.
    settings.setValue(Keys::ControlType, QLatin1String(Keys::ButtonType));
    settings.setValue(Keys::Name, m_name->text());
    settings.setValue(Keys::Text, m_text->text());
    settings.setValue(Keys::Note, m_note->text());
}
