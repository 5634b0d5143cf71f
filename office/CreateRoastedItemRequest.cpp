/*
 * Inserts a roasted item and its entry in the list of current items within one transaction, so
 * that neither row is stored without the other. The name must be set before usePsqlConnection()
 * runs.
 */
#include "office/CreateRoastedItemRequest.h"

#include <QSqlQuery>
#include <QVariant>

CreateRoastedItemRequest::CreateRoastedItemRequest() = default;

void CreateRoastedItemRequest::setItemName(const QString& name)
{
    m_itemName = name;
}

void CreateRoastedItemRequest::usePsqlConnection(QSqlDatabase& database)
{
    // The new id is held in a local until the commit succeeds, so itemId() never reports a row
    // that was rolled back.
    int id = 0;
    m_created =
        inTransaction(database, [this, &database, &id] { return insertItem(database, &id); });
    if (m_created) {
        m_itemId = id;
    }
}

bool CreateRoastedItemRequest::insertItem(QSqlDatabase& database, int* id)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("INSERT INTO items (name, unit, quantity, category) VALUES "
                                 "(:name, 'lb', 0, 'Coffee: Roasted') RETURNING id"));
    query.bindValue(QStringLiteral(":name"), m_itemName);
    qlonglong newId = 0;
    if (!returnedId(query, "No item ID returned from insert", &newId)) {
        return false;
    }
    *id = int(newId);
    // The id is brand new, so no check for an existing entry is needed.
    query.prepare(QStringLiteral("INSERT INTO current_items (item) VALUES (:id)"));
    query.bindValue(QStringLiteral(":id"), *id);
    return run(query);
}

bool CreateRoastedItemRequest::isCreated() const
{
    return m_created;
}

int CreateRoastedItemRequest::itemId() const
{
    return m_itemId;
}

QString CreateRoastedItemRequest::itemName() const
{
    return m_itemName;
}
