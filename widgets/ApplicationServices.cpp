/*
 * Keeps shared session state in one object that is looked up among the application's direct
 * children. Setters store a value before emitting its signal, so a slot that reads it back through
 * a getter finds the new one.
 */
#include "widgets/ApplicationServices.h"

#include <QCoreApplication>
#include <QSettings>

ApplicationServices::ApplicationServices(QObject* application)
    : QObject(application)
{
}

ApplicationServices* ApplicationServices::instance()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is nothing to search, so callers get null and have to
    // test for it.
    return application
        ? application->findChild<ApplicationServices*>(QString(), Qt::FindDirectChildrenOnly)
        : nullptr;
}

StorageInterface* ApplicationServices::storageInterface() const
{
    return m_storageInterface;
}

void ApplicationServices::setStorageInterface(StorageInterface* storage)
{
    m_storageInterface = storage;
}

QString ApplicationServices::userName() const
{
    return m_userName;
}

QStringList ApplicationServices::userList() const
{
    return m_userList;
}

void ApplicationServices::setUserList(const QStringList& names)
{
    m_userList = names;
    emit userListChanged();
}

void ApplicationServices::notifyRoasterListChanged(int index)
{
    emit roasterListChanged(index);
}

void ApplicationServices::setUserName(QString name)
{
    m_userName = name;
    emit userNameChanged(name);
    // An empty name is announced but not stored, so the settings keep the last name that was not
    // empty.
    if (!name.isEmpty()) {
        QSettings().setValue(QStringLiteral("currentOperator"), name);
    }
}

void ApplicationServices::refreshUserList()
{
    emit userListRefreshRequested();
}
