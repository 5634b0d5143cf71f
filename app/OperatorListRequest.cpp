#include "app/OperatorListRequest.h"

#include <QSqlQuery>
#include <QVariant>

OperatorListRequest::OperatorListRequest()
    : RequestInfo(Request_Delegated)
{
}

QStringList OperatorListRequest::operators() const
{
    return m_operators;
}

bool OperatorListRequest::onlyReads() const
{
    return true;
}

void OperatorListRequest::usePsqlConnection(QSqlDatabase& database)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT name FROM marvok_users WHERE active = true"));
    if (!query.exec()) {
        // The menus keep the names of the last successful read.
        return;
    }
    // The object is reused, so without this a second run would list each name twice.
    m_operators.clear();
    while (query.next()) {
        m_operators.append(query.value(0).toString());
    }
}
