#ifndef CONFIGDIALOGOPENER_H
#define CONFIGDIALOGOPENER_H

#include <QString>

#include <functional>

class QDialog;
class QObject;

// Opens the configuration pages' dialogs. Each is built without a parent
// for one add or edit and saves itself when accepted (it connects that in
// its constructor, so before anything connected here); it may outlive the
// page and the window that opened it, and is released once it has closed.
class ConfigDialogOpener
{
public:
    // Opens the dialog without blocking; once it is accepted, reload runs
    // if page still exists.
    static void open(QDialog* dialog, QObject* page, const std::function<void()>& reload);
    // The same for a dialog that writes the group of a new entry: once it
    // is accepted, key joins the end of the key list at listPath, the list
    // of the roaster the dialog was opened for, whether or not the page
    // still shows that roaster or still exists.
    static void openForNewEntry(QDialog* dialog, const QString& listPath, const QString& key,
                                QObject* page, const std::function<void()>& reload);
};

#endif
