#ifndef GREENINVENTORYREQUEST_H
#define GREENINVENTORYREQUEST_H

#include "office/GreenInventoryItem.h"
#include "office/OfficeRequest.h"

#include <QList>

// Lists the green coffees with stock (also a negative one), by name.
class GreenInventoryRequest : public OfficeRequest
{
    Q_OBJECT

public:
    GreenInventoryRequest();

    void usePsqlConnection(QSqlDatabase& database) override;
    bool onlyReads() const override;

    QList<GreenInventoryItem> results() const;
    // Whether the list was read; an empty list may also be a failure.
    bool loaded() const;

private:
    QList<GreenInventoryItem> m_results;
    bool m_loaded = false;
};

#endif
