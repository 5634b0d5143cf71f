/*
 * Looks up one row of the roasting log by the machine and time in a link, and turns it into an
 * HTML page. The constructor takes the link apart, usePsqlConnection copies the row into the
 * members, and reportContent formats those members without touching the database. The outcome is
 * held in two places: a database error in the failure text, and a matching row in m_found. Neither
 * is set when the query worked but no batch matched.
 */
#include "reports/BatchDetailsRequest.h"

#include "reports/ReportHtml.h"
#include "util/TextHelpers.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The green coffees are read from the batch's own row rather than joined
// through their unnested ids, so a batch without green coffees is found
// too; WITH ORDINALITY keeps the names in the order of the weights.
const char* const Statement =
    "SELECT (SELECT name FROM items WHERE id = roasted_id), duration, "
    "(SELECT array_agg((SELECT name FROM items WHERE id = greens.gitem) || ' (' || greens.gitem "
    "|| ')' ORDER BY greens.position) FROM unnest(roasting_log.unroasted_id) WITH ORDINALITY AS "
    "greens(gitem, position)) AS names, unroasted_quantity, unroasted_total_quantity, "
    "roasted_quantity, approval, files, annotation, (SELECT file FROM files WHERE id = files[1]) "
    "AS file, additional_data, roasted_id, (SELECT name FROM files WHERE id = files[1]) AS "
    "fileName FROM roasting_log WHERE machine = :machine AND time = :time";

} // namespace

BatchDetailsRequest::BatchDetailsRequest(const QUrl& link)
    : ReportRequest()
    , m_link(link)
{
    const QString path = link.path(QUrl::FullyDecoded);
    const QStringList parts = path.split(QLatin1Char('/'));
    // The path starts with a slash, so its first part is empty:
    // "/batchDetails/7/2024-05-01T10:00:00.000" splits into "", "batchDetails", "7" and the time.
    // That makes four parts, with the machine at index 2 and the time at index 3. With any other
    // number of parts both texts stay empty, which usePsqlConnection takes as naming no batch.
    if (parts.size() == 4) {
        m_machine = parts.at(2);
        m_time = parts.at(3);
        return;
    }
    qDebug().noquote() << QStringLiteral("Invalid URL: ") + link.toString();
    qDebug().noquote() << QStringLiteral("Path: ") + path;
    qDebug().noquote() << QStringLiteral("Parts:");
    for (const QString& part : parts) {
        qDebug().noquote() << part;
    }
}

QUrl BatchDetailsRequest::link() const
{
    return m_link;
}

bool BatchDetailsRequest::found() const
{
    return m_found;
}

void BatchDetailsRequest::usePsqlConnection(QSqlDatabase& database)
{
    // Reset before anything can return early, so a repeated sending cannot keep the result of the
    // one before.
    m_found = false;
    clearFailure();
    // A link that did not parse names no batch; the server would only
    // refuse its empty texts as a failure of the database.
    if (m_machine.isEmpty() && m_time.isEmpty()) {
        return;
    }
    QSqlQuery query(database);
    query.prepare(QString::fromLatin1(Statement));
    query.bindValue(QStringLiteral(":machine"), m_machine);
    query.bindValue(QStringLiteral(":time"), m_time);
    if (!query.exec()) {
        setFailure(query.lastError().text());
        return;
    }
    // No row is an answer and not a failure: the failure text stays empty and m_found stays false,
    // and the window words its message from that pair.
    if (!query.next()) {
        return;
    }
    m_found = true;
    // The numbers follow the order of the statement's select list, so a column added in the middle
    // of it shifts all those after it.
    m_roastedCoffee = ReportHtml::databaseText(query.value(0));
    m_duration = ReportHtml::databaseText(query.value(1));
    // The names and weights stay in the server's array notation here; reportContent splits them.
    m_greenNames = ReportHtml::databaseText(query.value(2));
    m_greenWeights = ReportHtml::databaseText(query.value(3));
    m_greenTotal = ReportHtml::databaseText(query.value(4));
    m_roastedWeight = ReportHtml::databaseText(query.value(5));
    m_approval = ReportHtml::databaseText(query.value(6));
    m_files = ReportHtml::databaseText(query.value(7));
    m_annotation = ReportHtml::databaseText(query.value(8));
    // Taken as raw bytes rather than through databaseText, because the profile is saved and loaded
    // exactly as stored.
    m_file = query.value(9).toByteArray();
    m_additionalData = ReportHtml::databaseText(query.value(10));
    m_roastedItemId = ReportHtml::databaseText(query.value(11));
    m_fileName = ReportHtml::databaseText(query.value(12));
}

QByteArray BatchDetailsRequest::fileData() const
{
    return m_file;
}

QString BatchDetailsRequest::fileName() const
{
    return m_fileName;
}

QString BatchDetailsRequest::reportContent() const
{
    using H = ReportHtml;
    QString html = QStringLiteral("<html><table><tr>");
    html += H::labelled(tr("Roasted Coffee:"), H::text(m_roastedCoffee));
    // The time shown is the one from the link, which the statement matched against the row; the
    // row's own time is not selected.
    html +=
        H::labelled(tr("Roasted At:"), H::text(cleanDateTime(m_time))) + QStringLiteral("</tr>");
    html += QStringLiteral("<tr><td></td><td></td>")
        + H::labelled(tr("Batch Duration:"), H::text(m_duration))
        + QStringLiteral("</tr></table><p></p>");

    html += QStringLiteral("<table><thead><tr><th>%1</th><th>%2</th></tr></thead><tbody>")
                .arg(tr("Green Coffee"), tr("Weight"));
    const QStringList names = splitSqlArray(m_greenNames);
    const QStringList weights = splitSqlArray(m_greenWeights);
    // Names and weights are paired by position. The longer list sets the number of rows, and
    // value() gives an empty text past the end of the shorter one, so three names with two weights
    // still make three rows.
    for (qsizetype i = 0; i < std::max(names.size(), weights.size()); ++i) {
        // Both texts go into one arg() call, which fills the places in a single pass; with two
        // calls, a coffee name containing "%2" would be filled in as well.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(H::text(names.value(i)), H::text(weights.value(i)));
    }
    // The numbers serve only the loss calculation; the table shows the weights as the database
    // wrote them.
    const double green = m_greenTotal.toDouble();
    const double roasted = m_roastedWeight.toDouble();
    html += QStringLiteral("</tbody><tfoot>");
    html += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>")
                .arg(tr("Green Total:"), H::text(m_greenTotal));
    html += QStringLiteral("<tr><th>%1</th><td>%2</td>")
                .arg(tr("Roasted Weight:"), H::text(m_roastedWeight));
    // The loss is a share of the green weight: 10 green and 8.5 roasted give (10 - 8.5) / 10 * 100
    // = 15. The last percent sign has no digit after it, so arg() leaves it in the text.
    html += QStringLiteral("<tr><th>%1</th><td>%2%</td>")
                .arg(tr("Weight Loss:"), cleanDouble((green - roasted) / green * 100, 2));
    html += QStringLiteral("</tfoot></table><p></p>");

    html += QStringLiteral("<table><tr>") + H::labelled(tr("Approved:"), H::text(m_approval))
        + QStringLiteral("</tr>");
    html += QStringLiteral("<tr>") + H::labelled(tr("Files:"), H::text(m_files))
        + QStringLiteral("</tr>");
    html += QStringLiteral("<tr><th class=\"alignRight\">%1</th><td>").arg(tr("Annotations:"));
    // HTML would run the lines together, so each gets its own block. Blank lines are dropped: "a",
    // an empty line and "b" make two blocks.
    for (const QString& line : m_annotation.split(QLatin1Char('\n'))) {
        if (!line.isEmpty()) {
            html += QStringLiteral("<div>%1</div>").arg(H::text(line));
        }
    }
    html += QStringLiteral("</td></tr></table></html>");
    return html;
}
