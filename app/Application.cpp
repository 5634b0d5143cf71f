/*
 * Sets up the shared services at start-up and takes them down in a fixed order at exit. Operator
 * name, operator list and roaster changes are held or announced by ApplicationServices, whose
 * signals are passed on as the application's own. The operator list is fetched through one
 * reusable request that travels to the storage thread and back, with two flags keeping it from
 * being sent twice at once.
 */
#include "app/Application.h"

#include "acquisition/Phidget22Wrapper.h"
#include "app/OperatorListRequest.h"
#include "app/QuitConfirmation.h"
#include "app/TranslationLookup.h"
#include "storage/StorageInterface.h"
#include "widgets/ApplicationServices.h"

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
    , m_services(new ApplicationServices(this))
{
    m_phidget22Wrapper->setParent(this);
    // Connected before the operator name is set below, so that nothing announced during
    // construction is missed.
    connect(m_services, &ApplicationServices::roasterListChanged, this,
            &Application::roasterListChanged);
    connect(m_services, &ApplicationServices::userNameChanged, this, &Application::userNameChanged);
    connect(m_services, &ApplicationServices::userListChanged, this, &Application::userListChanged);
    connect(m_services, &ApplicationServices::userListRefreshRequested, this,
            &Application::sendUserListRequest);
    // A default QSettings finds its store by these names, so they must be set before the first one
    // is read below.
    setOrganizationName(QStringLiteral("Marvok"));
    setOrganizationDomain(QStringLiteral("marvok.org"));
    setApplicationName(QStringLiteral("Marvok"));
    setWindowIcon(QIcon(QStringLiteral(":/appicons/logo.svg")));
    installTranslation();

    setUserName(QSettings().value(QStringLiteral("currentOperator"), QString()).toString());

    m_storageInterface = new StorageInterface;
    m_services->setStorageInterface(m_storageInterface);
    // Connected before the first request is sent, or its answer could go unnoticed.
    connect(m_userListRequest, &RequestInfo::requestFinished, this, &Application::receiveUserList);
    sendUserListRequest();
    connect(this, &QCoreApplication::aboutToQuit, this, &Application::shutDown);
    // A filter on the application object sees the events of all objects in the GUI thread before
    // they do.
    installEventFilter(new QuitConfirmation(this));
}

Application::~Application()
{
    // The storage thread has ended by now (on aboutToQuit, or in the storage
    // interface's destructor), so no request is in use any more.
    m_services->setStorageInterface(nullptr);
    // Goes before the request, which must outlive the storage thread that writes to it.
    delete m_storageInterface;
    // Deleting a child takes it off its parent's list, so it is not deleted again by the base
    // class. m_services is left to that mechanism.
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
    return m_services->userName();
}

QStringList Application::userList() const
{
    return m_services->userList();
}

void Application::notifyRoasterListChanged(int index)
{
    m_services->notifyRoasterListChanged(index);
}

void Application::resetStorage()
{
    m_storageInterface->sendReset();
    // Another database may hold other operators. If a request is still out, this one is only noted
    // and follows when the answer is back.
    sendUserListRequest();
}

void Application::setUserName(QString name)
{
    m_services->setUserName(name);
}

void Application::refreshUserList()
{
    sendUserListRequest();
}

void Application::installTranslation()
{
    // When no translation loads, nothing is installed and the source texts are shown.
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
    // Cleared first; otherwise the sendUserListRequest below would take the request as still out
    // and only note the wish again.
    m_userListRequestPending = false;
    // Copied before any resend, because from then on the storage thread may rewrite the request's
    // list.
    const QStringList names = m_userListRequest->operators();
    if (m_userListRefreshWanted) {
        // However many refreshes were asked for meanwhile, one new request serves them all.
        m_userListRefreshWanted = false;
        sendUserListRequest();
    }
    m_services->setUserList(names);
}

void Application::shutDown()
{
    m_storageInterface->close();
}
