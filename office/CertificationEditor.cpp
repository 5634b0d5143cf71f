/*
 * Asks for the name of a certification and hands it on through itemAccepted; the dialog stores
 * nothing itself. OK is enabled only while the name is not empty.
 */
#include "office/CertificationEditor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CertificationEditor::CertificationEditor(const QString& name)
{
    setWindowTitle(tr("Item Certification - Marvok"));
    auto* edit = new QLineEdit(name);
    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    const auto checkValidity = [edit, ok] { ok->setEnabled(!edit->text().isEmpty()); };
    connect(edit, &QLineEdit::textChanged, this, checkValidity);
    connect(edit, &QLineEdit::editingFinished, this, checkValidity);
    // Run once by hand, since a name given to the constructor emits no textChanged here.
    checkValidity();
    // The name is checked again before accepting, so an empty one keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this, ok, checkValidity] {
        checkValidity();
        if (ok->isEnabled()) {
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Tied to accepted, so cancelling emits no name.
    connect(this, &QDialog::accepted, this, [this, edit] { emit itemAccepted(edit->text()); });
}
