#include "config/AcceptableInputGuard.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

AcceptableInputGuard::AcceptableInputGuard(QWidget* fields, QPushButton* okButton)
    : QObject(okButton)
    , m_okButton(okButton)
{
    for (QAbstractSpinBox* box : fields->findChildren<QAbstractSpinBox*>()) {
        // The spin box's own editor reports every keystroke.
        if (auto* editor = box->findChild<QLineEdit*>()) {
            connect(editor, &QLineEdit::textChanged, this, [this, box] {
                m_edited.insert(box);
                judge();
            });
        }
        // Leaving a field puts its number back with the editor's signals
        // blocked; editingFinished follows.
        connect(box, &QAbstractSpinBox::editingFinished, this, &AcceptableInputGuard::judge);
        box->installEventFilter(this);
        connect(box, &QObject::destroyed, this, [this, box] { m_edited.remove(box); });
    }
}

bool AcceptableInputGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        judge();
    }
    return QObject::eventFilter(watched, event);
}

void AcceptableInputGuard::judge()
{
    const bool refused = std::any_of(m_edited.cbegin(), m_edited.cend(), [](QAbstractSpinBox* box) {
        return !hiddenByTheDialog(box) && !box->hasAcceptableInput();
    });
    m_okButton->setEnabled(!refused);
}

bool AcceptableInputGuard::hiddenByTheDialog(const QAbstractSpinBox* box)
{
    // Hidden on purpose, not merely not shown yet; a tab widget hides the
    // pages of the other tabs, which the user can still go to.
    return box->isHidden() && box->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && !qobject_cast<const QStackedWidget*>(box->parentWidget());
}
