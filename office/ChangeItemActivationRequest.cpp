#include "office/ChangeItemActivationRequest.h"

#include <QSqlQuery>
#include <QVariant>

ChangeItemActivationRequest::ChangeItemActivationRequest() = default;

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
    m_changed = run(query);
}

bool ChangeItemActivationRequest::changed() const
{
    return m_changed;
}
