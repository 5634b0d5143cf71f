#ifndef DATERANGEREQUEST_H
#define DATERANGEREQUEST_H

#include "reports/ReportRequest.h"

#include <QDate>

class QSqlQuery;

// A report request over an inclusive range of days; both dates invalid
// mean no limit.
class DateRangeRequest : public ReportRequest
{
    Q_OBJECT

public:
    DateRangeRequest();

    void setDateRange(QDate start, QDate end);

protected:
    // Prepares the statement with the filter in place of its %1 when the
    // range has both dates, binding :startDate to the first day and
    // :endDate to the day after the last (each read as its midnight), and
    // with nothing there otherwise; then the ending, if any.
    bool prepare(QSqlQuery* query, const char* statement, const char* filter,
                 const QString& ending = QString()) const;

private:
    QDate m_startDate;
    QDate m_endDate;
};

#endif
