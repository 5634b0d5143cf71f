#ifndef ROASTEDITEMSLISTREQUEST_H
#define ROASTEDITEMSLISTREQUEST_H

#include "office/OfficeRequest.h"
#include "office/RoastedItemEntry.h"

#include <QList>

// Lists every roasted item by name, with whether it is current.
class RoastedItemsListRequest : public OfficeRequest
{
    Q_OBJECT

public:
    RoastedItemsListRequest();

    void usePsqlConnection(QSqlDatabase& database) override;
    bool onlyReads() const override;

    QList<RoastedItemEntry> items() const;
    // Whether the list was read; an empty list may also be a failure.
    bool loaded() const;

private:
    QList<RoastedItemEntry> m_items;
    bool m_loaded = false;
};

#endif
