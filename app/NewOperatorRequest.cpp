/*
 * Keeps the name given at construction and inserts one row with it into marvok_users when handed a
 * connection; an empty name inserts nothing.
 */
#include "app/NewOperatorRequest.h"

#include <QSqlQuery>
#include <QVariant>

NewOperatorRequest::NewOperatorRequest(const QString& name)
    : RequestInfo(Request_Delegated)
    , m_name(name)
{
}

void NewOperatorRequest::usePsqlConnection(QSqlDatabase& database)
{
    if (m_name.isEmpty()) {
        return;
    }
    QSqlQuery query(database);
    query.prepare(QStringLiteral("INSERT INTO marvok_users (name, password, active, auto_login) "
                                 "VALUES (:name, NULL, true, false)"));
    // Bound as a value, so quotes in a name stay part of the name.
    query.bindValue(QStringLiteral(":name"), m_name);
    query.exec();
}
