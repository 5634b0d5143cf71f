#include "app/Application.h"

#include "acquisition/Phidget22Wrapper.h"
#include "app/OperatorListRequest.h"
#include "app/TranslationLookup.h"
#include "storage/StorageInterface.h"

#include <QIcon>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_translator(new QTranslator)
    // From here on the Phidget22 library may call back on its own threads.
    , m_phidget22Wrapper(new Phidget22Wrapper)
    , m_userListRequest(new OperatorListRequest)
{
    setOrganizationName(QStringLiteral("Marvok"));
    setOrganizationDomain(QStringLiteral("marvok.org"));
    setApplicationName(QStringLiteral("Marvok"));
    setWindowIcon(QIcon(QStringLiteral(":/appicons/logo.svg")));
    installTranslation();

    setUserName(QSettings().value(QStringLiteral("currentOperator"), QString()).toString());

    m_storageInterface = new StorageInterface;
    connect(m_userListRequest, &RequestInfo::requestFinished, this, &Application::receiveUserList);
    sendUserListRequest();
    connect(this, &QCoreApplication::aboutToQuit, this, &Application::shutDown);
}

Application::~Application()
{
    // The storage thread has ended by now (on aboutToQuit, or in the storage
    // interface's destructor), so no request is in use any more.
    delete m_storageInterface;
    delete m_phidget22Wrapper;
    delete m_translator;
    delete m_userListRequest;
}

Phidget22Wrapper* Application::getPhidget22Wrapper() const
{
    return m_phidget22Wrapper;
}

StorageInterface* Application::getStorageInterface() const
{
    return m_storageInterface;
}

QString Application::userName() const
{
    return m_userName;
}

QStringList Application::userList() const
{
    return m_userList;
}

void Application::notifyRoasterListChanged(int index)
{
    emit roasterListChanged(index);
}

void Application::resetStorage()
{
    m_storageInterface->sendReset();
    sendUserListRequest();
}

void Application::setUserName(QString name)
{
    m_userName = name;
    emit userNameChanged(name);
    if (!name.isEmpty()) {
        QSettings().setValue(QStringLiteral("currentOperator"), name);
    }
}

void Application::refreshUserList()
{
    sendUserListRequest();
}

void Application::installTranslation()
{
    if (TranslationLookup::load(*m_translator, QLocale::system().uiLanguages(),
                                QStringLiteral(":/i18n/"))) {
        installTranslator(m_translator);
    }
}

void Application::sendUserListRequest()
{
    // The one request object is the storage thread's to write while it is
    // out; a refresh asked for meanwhile is sent once it has come back.
    if (m_userListRequestPending) {
        m_userListRefreshWanted = true;
        return;
    }
    m_userListRequestPending = true;
    m_storageInterface->sendRequest(m_userListRequest);
}

void Application::receiveUserList()
{
    m_userListRequestPending = false;
    m_userList = m_userListRequest->operators();
    if (m_userListRefreshWanted) {
        m_userListRefreshWanted = false;
        sendUserListRequest();
    }
    emit userListChanged();
}

void Application::shutDown()
{
    m_storageInterface->close();
}
