#ifndef INVOICESREQUEST_H
#define INVOICESREQUEST_H

#include "reports/DateRangeRequest.h"

#include <QList>
#include <QString>

// The purchase invoices of a date range, newest first, with their totals.
// Both dates invalid list every invoice.
class InvoicesRequest : public DateRangeRequest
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

    void usePsqlConnection(QSqlDatabase& database) override;
    QString reportContent() const;

private:
    QList<Row> m_rows;
};

#endif
