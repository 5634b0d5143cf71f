/*
 * Searches the whole widget tree below a root for what a user would read on screen, and returns
 * null when nothing matches. Texts are compared exactly, so a shortcut ampersand is part of the
 * text to pass.
 */
#include "support/ConfigForms.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace ConfigForms {

QWidget* fieldWidget(QWidget* root, const QString& label)
{
    for (QLabel* candidate : root->findChildren<QLabel*>()) {
        // A label without a buddy is passed over, so a plain caption with the same words does not
        // hide the form row.
        if (candidate->text() == label && candidate->buddy()) {
            return candidate->buddy();
        }
    }
    return nullptr;
}

QAbstractButton* button(QWidget* root, const QString& text)
{
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

QAction* action(QWidget* root, const QString& text)
{
    for (QAction* candidate : root->findChildren<QAction*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

QWidget* tab(QWidget* root, const QString& title)
{
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == title) {
                return tabs->widget(i);
            }
        }
    }
    return nullptr;
}

bool pressOk(QDialog* dialog)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QPushButton* ok = box ? box->button(QDialogButtonBox::Ok) : nullptr;
    // Clicking a disabled button would do nothing without notice; returning false lets the test
    // tell a refusal from a click.
    if (!ok || !ok->isEnabled()) {
        return false;
    }
    ok->click();
    return true;
}

} // namespace ConfigForms
