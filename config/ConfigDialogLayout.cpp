/*
 * Frames a dialog: the caller's content above OK and Cancel, which are wired to accept and reject.
 */
#include "config/ConfigDialogLayout.h"

#include "config/AcceptableInputGuard.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

void ConfigDialogLayout::arrange(QDialog* dialog, QWidget* content, const QString& title)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    new AcceptableInputGuard(content, buttons->button(QDialogButtonBox::Ok));
    // The dialog must have no layout yet; this one makes it the parent of content and buttons,
    // which are then deleted with it.
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(content);
    layout->addWidget(buttons);
    dialog->setWindowTitle(title);
}
