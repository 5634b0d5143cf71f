/*
 * Reads the green coffees whose stock is not zero into a list, with loaded telling a finished read
 * from a failed one.
 */
#include "office/GreenInventoryRequest.h"

#include <QSqlQuery>
#include <QVariant>

GreenInventoryRequest::GreenInventoryRequest() = default;

void GreenInventoryRequest::usePsqlConnection(QSqlDatabase& database)
{
    // A second run must not append to the first run's rows or keep its error.
    m_results.clear();
    m_loaded = false;
    clearError();
    QSqlQuery query(database);
    if (!run(query,
             QStringLiteral("SELECT id, name, quantity, (SELECT conversion FROM lb_bag_conversion "
                            "WHERE item = id) FROM items WHERE category = 'Coffee: Unroasted' AND "
                            "quantity <> 0 ORDER BY name"))) {
        return;
    }
    while (query.next()) {
        GreenInventoryItem item;
        item.id = query.value(0).toInt();
        item.name = query.value(1).toString();
        item.quantity = query.value(2).toDouble();
        // A coffee without a conversion row gives NULL here, which becomes 0, the mark for no bag
        // size.
        item.conversion = query.value(3).isNull() ? 0 : query.value(3).toDouble();
        m_results.append(item);
    }
    m_loaded = true;
}

QList<GreenInventoryItem> GreenInventoryRequest::results() const
{
    return m_results;
}

bool GreenInventoryRequest::onlyReads() const
{
    return true;
}

bool GreenInventoryRequest::loaded() const
{
    return m_loaded;
}
