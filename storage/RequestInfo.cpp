/*
 * Carries a request's arguments to the storage thread and its result back. Nothing here locks, so
 * the fields rely on the sender and the storage thread taking turns, with requestFinished marking
 * the handover.
 */
#include "storage/RequestInfo.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

namespace {
// Runs during static initialisation, so that queued connections can carry both types between
// threads.
const int registered = [] {
    qRegisterMetaType<RequestResult>("RequestResult");
    qRegisterMetaType<RequestInfo*>("RequestInfo*");
    return 0;
}();
}

RequestInfo::RequestInfo(RequestType type)
    : m_requestType(type)
{
    Q_UNUSED(registered);
}

void RequestInfo::setArguments(const QList<QVariant>& arguments)
{
    m_arguments = arguments;
}

QList<QVariant> RequestInfo::arguments() const
{
    return m_arguments;
}

void RequestInfo::setRequestType(RequestType type)
{
    m_requestType = type;
}

RequestType RequestInfo::requestType() const
{
    return m_requestType;
}

RequestResult RequestInfo::result() const
{
    return m_result;
}

int RequestInfo::retries() const
{
    return m_retries;
}

void RequestInfo::usePsqlConnection(QSqlDatabase& database)
{
    QSqlQuery query(database);
    if (query.exec(QStringLiteral("SELECT 1")) && query.next()) {
        qDebug() << "Connection used on thread" << QThread::currentThreadId();
    } else {
        qDebug() << "Query failed";
    }
}

bool RequestInfo::onlyReads() const
{
    // Assumes a write unless a subclass says otherwise.
    return false;
}

QString RequestInfo::connectionFailure() const
{
    return m_connectionFailure;
}

void RequestInfo::setConnectionFailure(const QString& failure)
{
    m_connectionFailure = failure;
}

void RequestInfo::finishRequest(RequestResult result)
{
    // Stored before the emission, since a directly connected slot may call result() at once.
    m_result = result;
    emit requestFinished(m_result);
}

void RequestInfo::incrementRetries()
{
    ++m_retries;
}
