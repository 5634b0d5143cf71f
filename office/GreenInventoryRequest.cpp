#include "office/GreenInventoryRequest.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

GreenInventoryRequest::GreenInventoryRequest()
    : RequestInfo(Request_Delegated)
{
}

void GreenInventoryRequest::usePsqlConnection(QSqlDatabase& database)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral(
            "SELECT id, name, quantity, (SELECT conversion FROM lb_bag_conversion WHERE item = "
            "id) FROM items WHERE category = 'Coffee: Unroasted' AND quantity <> 0 ORDER BY name"))) {
        m_errorText = query.lastError().text();
        qDebug() << m_errorText;
        return;
    }
    while (query.next()) {
        GreenInventoryItem item;
        item.id = query.value(0).toInt();
        item.name = query.value(1).toString();
        item.quantity = query.value(2).toDouble();
        item.conversion = query.value(3).isNull() ? 0 : query.value(3).toDouble();
        m_results.append(item);
    }
    m_loaded = true;
}

QList<GreenInventoryItem> GreenInventoryRequest::results() const
{
    return m_results;
}

bool GreenInventoryRequest::loaded() const
{
    return m_loaded;
}

QString GreenInventoryRequest::errorText() const
{
    return m_errorText;
}
