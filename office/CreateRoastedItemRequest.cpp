#include "office/CreateRoastedItemRequest.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

CreateRoastedItemRequest::CreateRoastedItemRequest()
    : RequestInfo(Request_Delegated)
{
}

void CreateRoastedItemRequest::setItemName(const QString& name)
{
    m_itemName = name;
}

void CreateRoastedItemRequest::usePsqlConnection(QSqlDatabase& database)
{
    if (!database.transaction()) {
        m_errorText = database.lastError().text();
        qDebug() << m_errorText;
        return;
    }
    QSqlQuery query(database);
    const auto fail = [&](const QString& error) {
        m_errorText = error;
        qDebug() << m_errorText;
        database.rollback();
    };
    query.prepare(QStringLiteral("INSERT INTO items (name, unit, quantity, category) VALUES "
                                 "(:name, 'lb', 0, 'Coffee: Roasted') RETURNING id"));
    query.bindValue(QStringLiteral(":name"), m_itemName);
    if (!query.exec()) {
        fail(query.lastError().text());
        return;
    }
    if (!query.next()) {
        fail(QStringLiteral("No item ID returned from insert"));
        return;
    }
    const int id = query.value(0).toInt();
    query.prepare(QStringLiteral("INSERT INTO current_items (item) VALUES (:id)"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        fail(query.lastError().text());
        return;
    }
    if (!database.commit()) {
        fail(database.lastError().text());
        return;
    }
    m_itemId = id;
    m_created = true;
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

QString CreateRoastedItemRequest::errorText() const
{
    return m_errorText;
}
