#ifndef UPDATEINVENTORYREQUEST_H
#define UPDATEINVENTORYREQUEST_H

#include "storage/RequestInfo.h"

#include <QString>

// Records a stock count: the coffee's stock becomes the counted pounds.
class UpdateInventoryRequest : public RequestInfo
{
    Q_OBJECT

public:
    UpdateInventoryRequest(int item, double quantity);

    void usePsqlConnection(QSqlDatabase& database) override;

    bool updated() const;
    QString errorText() const;

private:
    int m_item;
    double m_quantity;
    bool m_updated = false;
    QString m_operator;
    QString m_errorText;
};

#endif
