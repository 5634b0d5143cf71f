#ifndef RECENTPRODUCTIONREQUEST_H
#define RECENTPRODUCTIONREQUEST_H

#include "reports/ReportRequest.h"
#include "reports/WeightUnit.h"

#include <QList>
#include <QString>

// The roasted weight of each roasted coffee over the last days to average,
// shown as the rate over the days to scale in pounds or kilograms. Only the
// days to average need a new query; the other two re-render the last one.
class RecentProductionRequest : public ReportRequest
{
    Q_OBJECT

public:
    struct Row
    {
        QString roastedCoffee;
        double quantity = 0;
    };

    RecentProductionRequest();

    // Whether a reply has arrived, in the GUI thread, where it is read.
    bool isAnswered() const;
    void usePsqlConnection(QSqlDatabase& database) override;
    QString reportContent() const;

signals:
    // A presentation change of an answered request, to be rendered again.
    void refresh();

public slots:
    // Stores a new days to average; whether it differs, and so whether
    // the request is to be sent again. Only while no sending is in flight.
    bool setDays(int days);
    void setScale(int days);
    void setUnit(WeightUnit unit);

private:
    bool m_answered = false;
    int m_daysToAverage = 28;
    int m_daysToScale = 7;
    WeightUnit m_unit = WeightUnit::Pounds;
    QList<Row> m_rows;
};

#endif
