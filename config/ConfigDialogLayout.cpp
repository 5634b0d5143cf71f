#include "config/ConfigDialogLayout.h"

#include "config/AcceptableInputGuard.h"
#include "config/StillListedCheck.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StillListedCheck* ConfigDialogLayout::arrange(QDialog* dialog, QWidget* content,
                                              const QString& title)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* notice = new QLabel;
    notice->setObjectName(QStringLiteral("notStoredNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    auto* check = new StillListedCheck(dialog, notice);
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
