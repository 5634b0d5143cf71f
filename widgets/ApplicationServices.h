#ifndef APPLICATIONSERVICES_H
#define APPLICATIONSERVICES_H

#include <QObject>
#include <QString>
#include <QStringList>

class StorageInterface;

// What the windows and widgets need of the application object, reachable
// from every layer above this one without knowing the application class:
// the storage thread, the current operator, the list of active operators
// and the notice that the roaster list has changed. The application creates
// the one instance as its child and fills it.
class ApplicationServices : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationServices(QObject* application);

    // The application's instance; null when the running application has
    // none, as in tests of a single widget.
    static ApplicationServices* instance();

    StorageInterface* storageInterface() const;
    void setStorageInterface(StorageInterface* storage);
    QString userName() const;
    QStringList userList() const;
    void setUserList(const QStringList& names);

signals:
    void roasterListChanged(int index);
    void userNameChanged(QString name);
    void userListChanged();
    // Asks the application to fetch the operator list again.
    void userListRefreshRequested();

public slots:
    void notifyRoasterListChanged(int index = 0);
    void setUserName(QString name);
    void refreshUserList();

private:
    StorageInterface* m_storageInterface = nullptr;
    QString m_userName;
    QStringList m_userList;
};

#endif
