#include "reports/AvailabilityRequest.h"

#include "reports/PurchaseCosts.h"
#include "reports/ReportHtml.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The use rate and run-out date are those of the view coffee_history, but
// computed here so that two purchases of one coffee (the latest cost
// counts) and a coffee whose uses add up to 0 lb (no run-out date) cannot
// make the whole statement fail. The days of use are the view's
// time_range() for an item in stock: from the first use to today.
const char* const Statement =
    "WITH latest AS (%1), "
    "used AS (SELECT item, (sum(quantity) / NULLIF(current_date - min(time)::date + 1, 0)) AS "
    "daily FROM use WHERE item IN (SELECT id FROM coffees) GROUP BY item) "
    "SELECT items.name || ' (' || items.id || ')', items.quantity, "
    "(SELECT conversion FROM lb_bag_conversion WHERE item = items.id), latest.cost, "
    "used.daily::numeric(10,2), current_date + (items.quantity / NULLIF(used.daily, 0))::integer "
    "FROM items LEFT JOIN latest ON latest.item = items.id LEFT JOIN used ON used.item = "
    "items.id WHERE items.quantity > 0 ORDER BY items.name, items.id";

} // namespace

AvailabilityRequest::AvailabilityRequest()
    : ReportRequest()
{
}

void AvailabilityRequest::usePsqlConnection(QSqlDatabase& database)
{
    m_rows.clear();
    clearFailure();
    QSqlQuery query(database);
    if (query.prepare(QString::fromLatin1(Statement).arg(PurchaseCosts::latest()))
        && query.exec()) {
        while (query.next()) {
            m_rows.append({query.value(0).toString(), query.value(1).toDouble(),
                           query.value(2).toDouble(), query.value(3).toDouble(),
                           query.value(4).toDouble(), query.value(5).toString()});
        }
    } else {
        qDebug() << "Inventory and availability query failed:" << query.lastError().text();
        setFailure(query.lastError().text());
    }
    m_html = buildHtml();
}

QString AvailabilityRequest::reportContent() const
{
    return m_html;
}

QString AvailabilityRequest::buildHtml() const
{
    ReportHtml html(tr("Inventory and Availability"));
    html.openTable({tr("Coffee"), tr("Stock"), tr("Bags"), tr("Unit Cost"), tr("Stock Cost"),
                    tr("Use Rate"), tr("Availability")});
    double stockTotal = 0;
    double costTotal = 0;
    for (const Row& row : m_rows) {
        const double stockCost = row.unitCost * row.stock;
        html.addRow({ReportHtml::text(row.coffee), ReportHtml::number(row.stock),
                     ReportHtml::number(row.stock / row.bagConversion),
                     ReportHtml::number(row.unitCost), ReportHtml::number(stockCost),
                     ReportHtml::number(row.useRate), ReportHtml::text(row.availability)});
        stockTotal += row.stock;
        costTotal += stockCost;
    }
    html.closeTable(tr("Totals:"),
                    {ReportHtml::number(stockTotal), QString(), QString(),
                     ReportHtml::number(costTotal), QString(), QString()});
    return html.finish();
}
