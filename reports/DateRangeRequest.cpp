/*
 * Turns a pair of dates into an optional filter on a statement. Without two valid dates the %1 in
 * the statement is replaced by nothing and the query covers all rows.
 */
#include "reports/DateRangeRequest.h"

#include <QSqlQuery>

DateRangeRequest::DateRangeRequest()
    : ReportRequest()
{
}

void DateRangeRequest::setDateRange(QDate start, QDate end)
{
    m_startDate = start;
    m_endDate = end;
}

bool DateRangeRequest::prepare(QSqlQuery* query, const char* statement, const char* filter,
                               const QString& ending) const
{
    const bool filtered = m_startDate.isValid() && m_endDate.isValid();
    const bool prepared = query->prepare(
        QString::fromLatin1(statement).arg(filtered ? QString::fromLatin1(filter) : QString())
        + ending);
    // The placeholders exist only when the filter was inserted.
    if (filtered) {
        query->bindValue(QStringLiteral(":startDate"), m_startDate);
        // The day after the end is bound, so a filter with "time <" includes the whole last day:
        // an end of May 31 binds June 1.
        query->bindValue(QStringLiteral(":endDate"), m_endDate.addDays(1));
    }
    return prepared;
}
