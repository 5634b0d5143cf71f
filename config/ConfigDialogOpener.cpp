#include "config/ConfigDialogOpener.h"

#include "acquisition/RoasterSettings.h"

#include <QDialog>
#include <QPointer>

void ConfigDialogOpener::open(QDialog* dialog, QObject* page, const std::function<void()>& reload)
{
    // Released after its accepted handlers have run: finished comes first,
    // and the deletion waits for the event loop.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    QObject::connect(dialog, &QDialog::accepted, dialog, [guard = QPointer<QObject>(page), reload] {
        if (guard) {
            reload();
        }
    });
    dialog->open();
}

void ConfigDialogOpener::openForNewEntry(QDialog* dialog, const QString& listPath,
                                         const QString& key, QObject* page,
                                         const std::function<void()>& reload)
{
    // Bound to the dialog rather than to the page, so that a page gone in
    // the meantime loses no entry; connected first, so the page reloads
    // with the key listed.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [listPath, key] { RoasterSettings::appendToKeyList(listPath, key); });
    open(dialog, page, reload);
}
