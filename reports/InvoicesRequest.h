#ifndef INVOICESREQUEST_H
#define INVOICESREQUEST_H

#include "storage/RequestInfo.h"

#include <QDate>
#include <QList>
#include <QString>

// The purchase invoices of a date range, newest first, with their totals.
// Both dates invalid list every invoice.
class InvoicesRequest : public RequestInfo
{
    Q_OBJECT

public:
    struct Row
    {
        int id = 0;
        QString date;
        QString vendor;
        QString invoice;
        QString cost;
    };

    InvoicesRequest();

    void setDateRange(QDate start, QDate end);
    void usePsqlConnection(QSqlDatabase& database) override;
    QString reportContent() const;

private:
    QDate m_startDate;
    QDate m_endDate;
    QList<Row> m_rows;
};

#endif
