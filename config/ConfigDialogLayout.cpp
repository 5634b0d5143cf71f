/*
 * Stacks a dialog's content, a notice line and the buttons, and routes OK through a check, so that
 * the button reaches accept() only while storing is allowed.
 */
#include "config/ConfigDialogLayout.h"

#include "config/AcceptableInputGuard.h"
#include "config/StillListedCheck.h"
#include "widgets/WrappingLabel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

StillListedCheck* ConfigDialogLayout::arrange(QDialog* dialog, QWidget* content,
                                              const QString& title)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* notice = new WrappingLabel;
    notice->setObjectName(QStringLiteral("notStoredNotice"));
    auto* check = new StillListedCheck(dialog, notice);
    // OK is not wired straight to accept(). When the check refuses, the dialog stays open with its
    // input and accepted is not emitted, so the handlers that save on it do not run.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, check] {
        if (check->allowsStoring()) {
            dialog->accept();
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    new AcceptableInputGuard(content, buttons->button(QDialogButtonBox::Ok));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(content);
    layout->addWidget(notice);
    layout->addWidget(buttons);
    dialog->setWindowTitle(title);
    return check;
}
