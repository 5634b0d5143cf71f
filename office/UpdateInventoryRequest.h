#ifndef UPDATEINVENTORYREQUEST_H
#define UPDATEINVENTORYREQUEST_H

#include "office/OfficeRequest.h"

#include <QString>

// Records a stock count: the coffee's stock becomes the counted pounds.
class UpdateInventoryRequest : public OfficeRequest
{
    Q_OBJECT

public:
    UpdateInventoryRequest(int item, double quantity);

    void usePsqlConnection(QSqlDatabase& database) override;

    bool updated() const;

private:
    int m_item;
    double m_quantity;
    bool m_updated = false;
    QString m_operator;
};

#endif
