#include "reports/InvoicesRequest.h"

#include "reports/ReportHtml.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The lines are summed in one grouped join rather than a subquery per
// invoice, which would read every line once for each invoice.
const char* const Statement =
    "SELECT invoices.id, invoices.time::date, invoices.vendor, invoices.invoice, "
    "CAST(sum(invoice_items.cost) AS numeric(12,2)) AS cost FROM invoices LEFT JOIN "
    "invoice_items ON invoice_items.invoice_id = invoices.id %1 GROUP BY invoices.id ORDER BY "
    "invoices.time DESC, invoices.id DESC";
const char* const Filter = "WHERE invoices.time >= :startDate AND invoices.time < :endDate";

} // namespace

InvoicesRequest::InvoicesRequest() = default;

void InvoicesRequest::usePsqlConnection(QSqlDatabase& database)
{
    clearFailure();
    QSqlQuery query(database);
    prepare(&query, Statement, Filter);
    if (!query.exec()) {
        // The rows of the last sending that worked stay and are shown again.
        qDebug() << "Invoices query failed:" << query.lastError().text();
        setFailure(query.lastError().text());
        return;
    }
    m_rows.clear();
    while (query.next()) {
        m_rows.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), ReportHtml::databaseText(query.value(4))});
    }
}

QString InvoicesRequest::reportContent() const
{
    ReportHtml html(tr("Invoices"), ReportHtml::Rows::Plain);
    html.openTable({tr("Date"), tr("Vendor"), tr("Invoice"), tr("Cost")});
    for (const Row& row : m_rows) {
        html.addRow({ReportHtml::link(QString::number(row.id), row.date),
                     ReportHtml::text(row.vendor), ReportHtml::text(row.invoice),
                     ReportHtml::text(row.cost)});
    }
    html.closeTable();
    return html.finish();
}
