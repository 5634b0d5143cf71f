/*
 * Prices the green coffee behind each current roasted coffee, in two queries. The first fills a
 * map from green coffee id to cost; the second gives the blend of each roasted coffee's latest
 * batch and its ratios of green to roasted weight. usePsqlConnection combines the two into m_rows,
 * from which reportContent writes the table. The map has to come first, and if it cannot be read
 * the second query is not run.
 */
#include "reports/CostRequest.h"

#include "reports/PurchaseCosts.h"
#include "reports/ReportHtml.h"
#include "util/TextHelpers.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Every green coffee of the latest batch of a current roasted coffee, with
// its cost; NULL for one that was never bought.
const char* const GreenCostsStatement =
    "WITH current AS (SELECT item, (SELECT unroasted_id FROM roasting_log WHERE roasted_id = item "
    "AND time = (SELECT max(time) FROM roasting_log WHERE roasted_id = item)) FROM "
    "current_items), gids AS (SELECT DISTINCT UNNEST(unroasted_id) AS id FROM current), "
    "latest AS (%1) SELECT id, latest.cost FROM gids LEFT JOIN latest ON latest.item = gids.id";

// The last three columns are the lowest, highest and mean green weight per unit of roasted weight:
// 10 green for 8 roasted is 1.25. Only approved batches count, and requiring both weights above 0
// keeps the division valid. The id arrays are compared whole, so the same coffees listed in
// another order are a different blend.
const char* const RoastedCostsStatement =
    "WITH current AS (SELECT item, (SELECT name FROM items WHERE id = item) AS name, (SELECT "
    "unroasted_id FROM roasting_log WHERE roasted_id = item AND time = (SELECT max(time) FROM "
    "roasting_log WHERE roasted_id = item)), (SELECT unroasted_quantity FROM roasting_log WHERE "
    "roasted_id = item AND time = (SELECT max(time) FROM roasting_log WHERE roasted_id = item AND "
    "time = (SELECT max(time) FROM roasting_log WHERE roasted_id = item))) FROM current_items "
    "ORDER BY name) SELECT item, name, unroasted_id, unroasted_quantity, (SELECT "
    "min(unroasted_total_quantity / roasted_quantity) FROM roasting_log WHERE roasted_id = item "
    "AND unroasted_id = current.unroasted_id AND unroasted_total_quantity > 0 AND "
    "roasted_quantity > 0 AND approval = true), (SELECT max(unroasted_total_quantity / "
    "roasted_quantity) FROM roasting_log WHERE roasted_id = item AND unroasted_id = "
    "current.unroasted_id AND unroasted_total_quantity > 0 AND roasted_quantity > 0 AND approval "
    "= true), (SELECT avg(unroasted_total_quantity / roasted_quantity) AS avg FROM roasting_log "
    "WHERE roasted_id = item AND unroasted_id = current.unroasted_id AND "
    "unroasted_total_quantity > 0 AND roasted_quantity > 0 AND approval = true) FROM current";

// Keeps two decimals even when they are zeros, so 3.5 reads as 3.50.
QString fixed(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'f', 2);
}

} // namespace

CostRequest::CostRequest()
    : ReportRequest()
{
}

// Adds to the map and returns true, or records the failure and returns false, so the caller need
// only stop.
bool CostRequest::readGreenCosts(QSqlDatabase& database, QMap<int, double>* costs)
{
    QSqlQuery query(database);
    if (!query.exec(QString::fromLatin1(GreenCostsStatement).arg(PurchaseCosts::latest()))) {
        // Every green coffee at 0 would show made-up costs as if real.
        qDebug() << "Green coffee cost query failed:" << query.lastError().text();
        setFailure(query.lastError().text());
        return false;
    }
    while (query.next()) {
        // A NULL cost converts to 0, so a coffee that was never bought is entered at no cost.
        costs->insert(query.value(0).toInt(), query.value(1).toDouble());
    }
    return true;
}

void CostRequest::usePsqlConnection(QSqlDatabase& database)
{
    // Cleared before either query, so a failure leaves an empty table and not the rows of an
    // earlier sending.
    m_rows.clear();
    clearFailure();
    QMap<int, double> costs;
    if (!readGreenCosts(database, &costs)) {
        return;
    }
    QSqlQuery query(database);
    if (!query.exec(QString::fromLatin1(RoastedCostsStatement))) {
        setFailure(query.lastError().text());
        return;
    }
    while (query.next()) {
        const QVariantList ids = sqlArrayToList(query.value(2).toString());
        const QVariantList weights = sqlArrayToList(query.value(3).toString());
        double total = 0;
        for (const QVariant& weight : weights) {
            total += weight.toDouble();
        }
        double blend = 0;
        for (qsizetype i = 0; i < weights.size(); ++i) {
            // Each coffee adds its share of the weight times its cost. Weights 6 and 4 at costs 5
            // and 2.5 give 0.6 * 5 + 0.4 * 2.5 = 4 per pound of green coffee. Ids and weights are
            // paired by position, and an id not in the map counts as 0.
            blend += weights.at(i).toDouble() / total * costs.value(ids.value(i).toInt(), 0);
        }
        // Roasting loses weight, so a roasted pound needs more than a pound of green: a blend at 4
        // with a ratio of 1.2 costs 4.80. Without an approved batch of the blend the ratios are
        // NULL and read as 0.
        m_rows.append({query.value(0).toInt(), query.value(1).toString(),
                       blend * query.value(4).toDouble(), blend * query.value(5).toDouble(),
                       blend * query.value(6).toDouble()});
    }
}

QString CostRequest::reportContent() const
{
    ReportHtml html(tr("Cost of Green Coffee for Roasted Coffee"));
    html.openTable({tr("Coffee"), tr("Min Cost"), tr("Max Cost"), tr("Mean Cost")});
    for (const Row& row : m_rows) {
        html.addRow({ReportHtml::text(row.coffee), fixed(row.minimumCost), fixed(row.maximumCost),
                     fixed(row.meanCost)});
    }
    html.closeTable();
    return html.finish();
}
