/*
 * Runs the SQL of back-office requests and turns each failure into an error text. The run
 * overloads, returnedId and inTransaction all report through fail, so a subclass only has to pass
 * their false result on.
 */
#include "office/OfficeRequest.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

OfficeRequest::OfficeRequest()
    : RequestInfo(Request_Delegated)
{
}

QString OfficeRequest::errorText() const
{
    // A statement that met a lost connection tells only that; why the
    // server could not be reached is the storage thread's to say.
    const QString unreachable = connectionFailure();
    return unreachable.isEmpty() ? m_errorText : unreachable;
}

void OfficeRequest::clearError()
{
    m_errorText.clear();
}

bool OfficeRequest::run(QSqlQuery& query)
{
    if (query.exec()) {
        return true;
    }
    fail(query.lastError().text());
    return false;
}

bool OfficeRequest::run(QSqlQuery& query, const QString& statement)
{
    if (query.exec(statement)) {
        return true;
    }
    fail(query.lastError().text());
    return false;
}

bool OfficeRequest::returnedId(QSqlQuery& query, const char* missing, qlonglong* id)
{
    if (!run(query)) {
        return false;
    }
    if (!query.next()) {
        fail(QString::fromUtf8(missing));
        return false;
    }
    *id = query.value(0).toLongLong();
    return true;
}

// A later failure replaces the text of an earlier one.
void OfficeRequest::fail(const QString& errorText)
{
    m_errorText = errorText;
    qDebug() << m_errorText;
}

bool OfficeRequest::inTransaction(QSqlDatabase& database, const std::function<bool()>& write)
{
    if (!database.transaction()) {
        fail(database.lastError().text());
        return false;
    }
    // The text set inside write survives the rollback, so errorText can still tell what failed.
    if (!write()) {
        database.rollback();
        return false;
    }
    if (!database.commit()) {
        fail(database.lastError().text());
        // The commit's error is read first, before the rollback can replace the database's last
        // error.
        database.rollback();
        return false;
    }
    return true;
}
