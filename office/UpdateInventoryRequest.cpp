/*
 * Stores a count as a new row in inventory, leaving earlier rows as they are, and keeps the result
 * of the insert for updated().
 */
#include "office/UpdateInventoryRequest.h"

#include "office/OfficeRequests.h"

#include <QSqlQuery>
#include <QVariant>

// The operator's name is read when the request is created, not when it runs.
UpdateInventoryRequest::UpdateInventoryRequest(int item, double quantity)
    : m_item(item)
    , m_quantity(quantity)
    , m_operator(currentOperatorName())
{
}

void UpdateInventoryRequest::usePsqlConnection(QSqlDatabase& database)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral(
        "INSERT INTO inventory (time, item, quantity, person) VALUES ('now', :id, :qty, :op)"));
    query.bindValue(QStringLiteral(":id"), m_item);
    query.bindValue(QStringLiteral(":qty"), m_quantity);
    query.bindValue(QStringLiteral(":op"), m_operator);
    m_updated = run(query);
}

bool UpdateInventoryRequest::updated() const
{
    return m_updated;
}
