/*
 * Reads the items of the category 'Coffee: Roasted' in name order and keeps them, with their
 * current flag, until the next run.
 */
#include "office/RoastedItemsListRequest.h"

#include <QSqlQuery>
#include <QVariant>

RoastedItemsListRequest::RoastedItemsListRequest() = default;

void RoastedItemsListRequest::usePsqlConnection(QSqlDatabase& database)
{
    // A repeated run must neither append to the earlier rows nor pass off their success as its
    // own.
    m_items.clear();
    m_loaded = false;
    clearError();
    QSqlQuery query(database);
    // The left join keeps items that have no row in current_items; their current.item is NULL,
    // which makes the flag false.
    if (!run(query,
             QStringLiteral("SELECT id, name, CASE WHEN current.item IS NOT NULL THEN TRUE "
                            "ELSE FALSE END AS is_current FROM items LEFT JOIN "
                            "current_items current ON items.id = current.item WHERE "
                            "category = 'Coffee: Roasted' ORDER BY name ASC"))) {
        return;
    }
    while (query.next()) {
        m_items.append(
            {query.value(0).toInt(), query.value(1).toString(), query.value(2).toBool()});
    }
    m_loaded = true;
}

QList<RoastedItemEntry> RoastedItemsListRequest::items() const
{
    return m_items;
}

bool RoastedItemsListRequest::onlyReads() const
{
    return true;
}

bool RoastedItemsListRequest::loaded() const
{
    return m_loaded;
}
