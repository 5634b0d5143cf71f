#ifndef ROASTEDITEMSLISTREQUEST_H
#define ROASTEDITEMSLISTREQUEST_H

#include "office/RoastedItemEntry.h"
#include "storage/RequestInfo.h"

#include <QList>
#include <QString>

// Lists every roasted item by name, with whether it is current.
class RoastedItemsListRequest : public RequestInfo
{
    Q_OBJECT

public:
    RoastedItemsListRequest();

    void usePsqlConnection(QSqlDatabase& database) override;

    QList<RoastedItemEntry> items() const;
    // Whether the list was read; an empty list may also be a failure.
    bool loaded() const;
    QString errorText() const;

private:
    QList<RoastedItemEntry> m_items;
    bool m_loaded = false;
    QString m_errorText;
};

#endif
