/*
 * Recomputes an OK button's enabled state at each text change in the watched spin boxes, from the
 * set of boxes whose text is currently refused.
 */
#include "config/AcceptableInputGuard.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPushButton>

AcceptableInputGuard::AcceptableInputGuard(QWidget* fields, QPushButton* okButton)
    : QObject(okButton)
    , m_okButton(okButton)
{
    for (QAbstractSpinBox* box : fields->findChildren<QAbstractSpinBox*>()) {
        // The spin box's own editor reports every keystroke.
        if (auto* editor = box->findChild<QLineEdit*>()) {
            connect(editor, &QLineEdit::textChanged, this, [this, box] { check(box); });
        }
    }
}

void AcceptableInputGuard::check(QAbstractSpinBox* box)
{
    if (box->hasAcceptableInput()) {
        m_refused.remove(box);
    } else {
        m_refused.insert(box);
    }
    // With two boxes refused, correcting one leaves the other in the set and the button disabled.
    m_okButton->setEnabled(m_refused.isEmpty());
}
