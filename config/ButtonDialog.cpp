#include "config/ButtonDialog.h"

#include "acquisition/RoasterSettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

using Keys = RoasterSettings::ControlKeys;

ButtonDialog::ButtonDialog()
    : m_name(new QLineEdit)
    , m_text(new QLineEdit)
    , m_note(new QLineEdit)
{
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Button Text:"), m_text);
    form->addRow(tr("Note Text:"), m_note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setWindowTitle(tr("Button Configuration"));
    connect(this, &QDialog::accepted, this, &ButtonDialog::saveSettings);
}

void ButtonDialog::setKey(const QString& group)
{
    m_group = group;
    QSettings settings;
    settings.beginGroup(group);
    m_name->setText(settings.value(Keys::Name, tr("Button")).toString());
    m_text->setText(settings.value(Keys::Text, tr("Button")).toString());
    m_note->setText(settings.value(Keys::Note, tr("Note")).toString());
}

void ButtonDialog::saveSettings()
{
    QSettings settings;
    settings.beginGroup(m_group);
    settings.setValue(Keys::ControlType, QLatin1String(Keys::ButtonType));
    settings.setValue(Keys::Name, m_name->text());
    settings.setValue(Keys::Text, m_text->text());
    settings.setValue(Keys::Note, m_note->text());
}
