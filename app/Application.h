#ifndef APPLICATION_H
#define APPLICATION_H

#include <QApplication>
#include <QString>
#include <QStringList>

class ApplicationServices;
class OperatorListRequest;
class Phidget22Wrapper;
class QTranslator;
class StorageInterface;

// The application object: holder of the services every window reaches
// through it (the storage thread, the Phidget22 binding, the current
// operator and the list of active operators) and the announcer of changes
// to the roaster list. The layers below reach the same services through
// ApplicationServices and Phidget22Wrapper::applicationWrapper(), which it
// owns as its children.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    StorageInterface* getStorageInterface() const;
    Phidget22Wrapper* getPhidget22Wrapper() const;
    QString userName() const;
    QStringList userList() const;

signals:
    void roasterListChanged(int index);
    void userNameChanged(QString name);
    void userListChanged();

public slots:
    void notifyRoasterListChanged(int index = 0);
    void resetStorage();
    void setUserName(QString name);
    void refreshUserList();

private:
    void installTranslation();
    void sendUserListRequest();
    void receiveUserList();
    void shutDown();

    QTranslator* m_translator = nullptr;
    Phidget22Wrapper* m_phidget22Wrapper = nullptr;
    StorageInterface* m_storageInterface = nullptr;
    OperatorListRequest* m_userListRequest = nullptr;
    // Holds the operator and the list the lower layers read; the list is
    // copied in the GUI thread when the request's answer arrives, so readers
    // never see the request's list while the storage thread refills it.
    ApplicationServices* m_services = nullptr;
    bool m_userListRequestPending = false;
    bool m_userListRefreshWanted = false;
};

#endif
