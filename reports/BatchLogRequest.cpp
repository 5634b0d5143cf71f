#include "reports/BatchLogRequest.h"

#include "reports/ReportHtml.h"
#include "util/TextHelpers.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The lower bound includes midnight at the start of the first day, so a
// batch saved at exactly that moment is not lost between two ranges.
const char* const Filter = "WHERE time >= :startDate AND time < :endDate";
// The time is read as the server writes it, to the microsecond: through
// the driver's local-time date-time it would lose what lies below the
// millisecond and shift a time that local time skips, and the link would
// then name no batch.
const char* const Statement =
    "SELECT to_char(time, 'YYYY-MM-DD\"T\"HH24:MI:SS.US'), machine, files, (SELECT name FROM "
    "items WHERE id = roasted_id), unroasted_total_quantity, roasted_quantity FROM roasting_log "
    "%1 ORDER BY time DESC";

// A batch saved here has whole milliseconds and reads as such; a finer
// time keeps its digits.
QString batchTime(QString serverText)
{
    if (serverText.endsWith(QLatin1String("000"))) {
        serverText.chop(3);
    }
    return serverText;
}

} // namespace

BatchLogRequest::BatchLogRequest()
    : m_html(buildHtml())
{
    connect(this, &RequestInfo::requestFinished, this, &BatchLogRequest::refresh);
}

void BatchLogRequest::usePsqlConnection(QSqlDatabase& database)
{
    // A lifetime's log takes seconds to read, so its newest rows are read
    // and shown first; a failure there is the full query's to report.
    m_rows.clear();
    clearFailure();
    if (read(database, QStringLiteral(" LIMIT %1").arg(PreviewRows)).isEmpty()
        && m_rows.size() == PreviewRows) {
        emit preview(buildHtml());
    }
    m_rows.clear();
    const QString error = read(database, QString());
    if (!error.isEmpty()) {
        qDebug() << "Batch log query failed:" << error;
        setFailure(error);
    }
    m_html = buildHtml();
}

QString BatchLogRequest::read(QSqlDatabase& database, const QString& ending)
{
    QSqlQuery query(database);
    prepare(&query, Statement, Filter, ending);
    if (!query.exec()) {
        return query.lastError().text();
    }
    while (query.next()) {
        m_rows.append({batchTime(query.value(0).toString()), query.value(1).toInt(),
                       query.value(2).toString(), query.value(3).toString(),
                       query.value(4).toDouble(), query.value(5).toDouble()});
    }
    return QString();
}

QString BatchLogRequest::batchLink(int machine, const QString& time)
{
    return QStringLiteral("marvok:/batchDetails/%1/%2").arg(QString::number(machine), time);
}

QString BatchLogRequest::reportContent() const
{
    return m_html;
}

QString BatchLogRequest::buildHtml() const
{
    ReportHtml html(tr("Batch Log"));
    html.openTable({tr("Time"), tr("Files"), tr("Roasted Coffee"), tr("Green Weight"),
                    tr("Roasted Weight"), tr("% Loss")});
    for (const Row& row : m_rows) {
        const double loss = (row.greenWeight - row.roastedWeight) / row.greenWeight * 100;
        html.addRow({ReportHtml::link(batchLink(row.machine, row.time), cleanDateTime(row.time)),
                     ReportHtml::text(row.files), ReportHtml::text(row.roastedCoffee),
                     ReportHtml::number(row.greenWeight), ReportHtml::number(row.roastedWeight),
                     ReportHtml::number(loss) + QLatin1Char('%')});
    }
    html.closeTable();
    return html.finish();
}
