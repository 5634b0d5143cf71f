#ifndef DATABASECONFIGWINDOW_H
#define DATABASECONFIGWINDOW_H

#include "storage/PasswordStore.h"
#include "widgets/MarvokWindow.h"

#include <QPointer>

class ConnectionTest;
class QLineEdit;
class QPushButton;
class WrappingLabel;

// Edits the connection settings of the database, tries them on a short
// connection of its own and saves them for the storage thread. Nothing here
// waits in the GUI thread: the test connection and the credential store
// answer when they are done.
class DatabaseConfigWindow : public MarvokWindow
{
    Q_OBJECT

public:
    DatabaseConfigWindow();

private:
    void readPassword();
    void passwordRead(const PasswordStore::Outcome& stored);
    void testSettings();
    void testFinished(bool passed, const QString& reason);
    void saveSettings();
    void storePassword();
    void forgetPassword();
    void showStatus(const QString& text);
    static void reportUnstoredPassword(const QString& error);
    static void finishSaving(const QPointer<DatabaseConfigWindow>& window);

    QLineEdit* m_hostEdit;
    QLineEdit* m_databaseEdit;
    QLineEdit* m_userEdit;
    QLineEdit* m_passwordEdit;
    QPushButton* m_testButton;
    WrappingLabel* m_status;
    ConnectionTest* m_connectionTest;
    // Until the credential store has answered, and for good when it did not.
    bool m_storedPasswordUnknown = true;
};

#endif
