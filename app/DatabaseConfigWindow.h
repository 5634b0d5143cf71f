#ifndef DATABASECONFIGWINDOW_H
#define DATABASECONFIGWINDOW_H

#include "widgets/MarvokWindow.h"

#include <QPointer>

class QLineEdit;
class QSettings;

// Edits the connection settings of the database, tries them on a short
// connection of its own and saves them for the storage thread.
class DatabaseConfigWindow : public MarvokWindow
{
    Q_OBJECT

public:
    DatabaseConfigWindow();

private:
    void fillPassword();
    void testSettings();
    void saveSettings();
    void storePassword();
    void forgetPassword(QSettings& settings);
    static void reportUnstoredPassword(const QString& error);
    static void finishSaving(const QPointer<DatabaseConfigWindow>& window);

    QLineEdit* m_hostEdit;
    QLineEdit* m_databaseEdit;
    QLineEdit* m_userEdit;
    QLineEdit* m_passwordEdit;
    // The credential store did not answer when the window opened.
    bool m_storedPasswordUnknown = false;
};

#endif
