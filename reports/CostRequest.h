#ifndef COSTREQUEST_H
#define COSTREQUEST_H

#include "reports/ReportRequest.h"

#include <QList>
#include <QMap>
#include <QString>

// What the green coffee in a pound of each current roasted coffee costs:
// the blend of its latest batch at purchase cost, times the lowest, highest
// and mean ratio of green to roasted weight over its approved batches of
// that blend.
class CostRequest : public ReportRequest
{
    Q_OBJECT

public:
    struct Row
    {
        int item = 0;
        QString coffee;
        double minimumCost = 0;
        double maximumCost = 0;
        double meanCost = 0;
    };

    CostRequest();

    void usePsqlConnection(QSqlDatabase& database) override;
    QString reportContent() const;

private:
    bool readGreenCosts(QSqlDatabase& database, QMap<int, double>* costs);

    QList<Row> m_rows;
};

#endif
