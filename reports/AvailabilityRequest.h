#ifndef AVAILABILITYREQUEST_H
#define AVAILABILITYREQUEST_H

#include "reports/ReportRequest.h"

#include <QList>
#include <QString>

// Every item in stock with its value, its use rate and when it runs out.
// Builds its HTML on the storage thread, right after the query.
class AvailabilityRequest : public ReportRequest
{
    Q_OBJECT

public:
    struct Row
    {
        QString coffee;
        double stock = 0;
        double bagConversion = 0;
        double unitCost = 0;
        double useRate = 0;
        QString availability;
    };

    AvailabilityRequest();

    void usePsqlConnection(QSqlDatabase& database) override;
    QString reportContent() const;

private:
    QString buildHtml() const;

    QList<Row> m_rows;
    QString m_html;
};

#endif
