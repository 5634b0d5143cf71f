#include "office/ChangeItemActivationRequest.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

ChangeItemActivationRequest::ChangeItemActivationRequest()
    : RequestInfo(Request_Delegated)
{
}

void ChangeItemActivationRequest::setItem(int item)
{
    m_item = item;
}

void ChangeItemActivationRequest::setActive(bool active)
{
    m_active = active;
}

void ChangeItemActivationRequest::usePsqlConnection(QSqlDatabase& database)
{
    QSqlQuery query(database);
    // current_items has no unique key: an item made current twice (by two
    // windows, or a reply that came late) would be offered twice per batch.
    query.prepare(
        m_active ? QStringLiteral("INSERT INTO current_items (item) SELECT CAST(:id AS bigint) "
                                  "WHERE NOT EXISTS (SELECT 1 FROM current_items WHERE item = "
                                  "CAST(:same AS bigint))")
                 : QStringLiteral("DELETE FROM current_items WHERE item = :id"));
    query.bindValue(QStringLiteral(":id"), m_item);
    if (m_active) {
        query.bindValue(QStringLiteral(":same"), m_item);
    }
    if (!query.exec()) {
        m_errorText = query.lastError().text();
        qDebug() << m_errorText;
        return;
    }
    m_changed = true;
}

bool ChangeItemActivationRequest::changed() const
{
    return m_changed;
}

QString ChangeItemActivationRequest::errorText() const
{
    return m_errorText;
}
