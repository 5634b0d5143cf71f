#include "reports/RecentProductionRequest.h"

#include "reports/ReportHtml.h"
#include "util/WeightUnits.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The parameter reaches the server untyped; without the cast the date
// arithmetic would not know what it subtracts. As in the Batch Log, the
// first day begins at its midnight, so a batch saved at that moment counts.
const char* const Statement =
    "SELECT (SELECT name FROM items WHERE id = roasted_id) AS name, sum(roasted_quantity) FROM "
    "roasting_log WHERE time >= current_date - CAST(:days AS integer) AND roasted_quantity > 0 "
    "GROUP BY roasted_id ORDER BY name ASC";

// The initialiser does the registration once for the process; the constant is there to hold that
// call.
const int registered = qRegisterMetaType<WeightUnit>("WeightUnit");

} // namespace

RecentProductionRequest::RecentProductionRequest()
    : ReportRequest()
{
    Q_UNUSED(registered);
    // Set where it is read, in the GUI thread, as the answer arrives there;
    // the storage thread never touches it.
    connect(this, &RequestInfo::requestFinished, this, [this] { m_answered = true; });
}

bool RecentProductionRequest::isAnswered() const
{
    return m_answered;
}

bool RecentProductionRequest::setDays(int days)
{
    if (days == m_daysToAverage) {
        return false;
    }
    m_daysToAverage = days;
    return true;
}

void RecentProductionRequest::setScale(int days)
{
    if (days == m_daysToScale) {
        return;
    }
    m_daysToScale = days;
    if (m_answered) {
        emit refresh();
    }
}

void RecentProductionRequest::setUnit(WeightUnit unit)
{
    if (unit == m_unit) {
        return;
    }
    m_unit = unit;
    if (m_answered) {
        emit refresh();
    }
}

void RecentProductionRequest::usePsqlConnection(QSqlDatabase& database)
{
    m_rows.clear();
    clearFailure();
    QSqlQuery query(database);
    query.prepare(QString::fromLatin1(Statement));
    query.bindValue(QStringLiteral(":days"), m_daysToAverage);
    if (query.exec()) {
        while (query.next()) {
            m_rows.append({query.value(0).toString(), query.value(1).toDouble()});
        }
    } else {
        setFailure(query.lastError().text());
    }
}

QString RecentProductionRequest::reportContent() const
{
    const double divisor = m_unit == WeightUnit::Kilograms ? PoundsPerKilogram : 1;
    ReportHtml html(tr("Recent Production"));
    html.openTable({tr("Roasted Coffee"), tr("Production")});
    double total = 0;
    for (const Row& row : m_rows) {
        // The sums are in pounds, so pounds divide by 1. With 280 pounds over 28 days and a scale
        // of 7, the rate is 280 / 28 * 7 = 70. Starting from the double keeps the whole
        // calculation out of integer division.
        const double production = row.quantity / m_daysToAverage * m_daysToScale / divisor;
        html.addRow({ReportHtml::text(row.roastedCoffee), ReportHtml::number(production)});
        total += production;
    }
    html.closeTable(tr("Total:"), {ReportHtml::number(total)});
    return html.finish();
}
