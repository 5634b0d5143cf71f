#include "support/FileDialogAnswer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The question runs inside the dialog's accept, so the next look is
// planned before answering; the looks end once the answered dialog has
// closed.
void lookForDialog(const QString& fileName, bool hasAnswered, QPointer<QFileDialog> answered,
                   int attempts)
{
    QTimer::singleShot(10, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            question->button(QMessageBox::Yes)->click();
            return;
        }
        if (attempts == 0 || (hasAnswered && (!answered || !answered->isVisible()))) {
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        lookForDialog(fileName, hasAnswered || dialog, dialog ? dialog : answered.data(),
                      attempts - 1);
        if (dialog) {
            // The dialog's selectFile leaves a focused name field as it is.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(fileName);
            } else {
                dialog->selectFile(fileName);
            }
            // Through the base, where accepting is public.
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

} // namespace

void answerFileDialog(const QString& fileName)
{
    lookForDialog(fileName, false, {}, 1000);
}
