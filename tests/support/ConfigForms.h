#ifndef CONFIGFORMS_H
#define CONFIGFORMS_H

#include <QApplication>
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QAction;
class QDialog;

// Finding the widgets of the configuration window and its dialogs as a user
// finds them: a form field by its label, a button or check box by its text,
// a tab by its title.
namespace ConfigForms {

// The field of the first form row below root whose label reads label.
QWidget* fieldWidget(QWidget* root, const QString& label);

template<typename Field>
Field* field(QWidget* root, const QString& label)
{
    return qobject_cast<Field*>(fieldWidget(root, label));
}

// A push button or check box below root with that text.
QAbstractButton* button(QWidget* root, const QString& text);
// An action below root (in a button's menu) with that text.
QAction* action(QWidget* root, const QString& text);
// The page of the first tab widget below root that has a tab of that title.
QWidget* tab(QWidget* root, const QString& title);
// Clicks the dialog's OK button, which is refused while it is disabled.
bool pressOk(QDialog* dialog);

// The visible top-level windows or dialogs of a class, in creation order.
template<typename Window>
QList<Window*> openWindows()
{
    QList<Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && window->isVisible()) {
            windows.append(window);
        }
    }
    return windows;
}

// The one visible dialog of that class; null when there is none or more.
template<typename Dialog>
Dialog* openDialog()
{
    const QList<Dialog*> dialogs = openWindows<Dialog>();
    return dialogs.size() == 1 ? dialogs.first() : nullptr;
}

} // namespace ConfigForms

#endif
