#ifndef GREENINVENTORYREQUEST_H
#define GREENINVENTORYREQUEST_H

#include "office/GreenInventoryItem.h"
#include "storage/RequestInfo.h"

#include <QList>
#include <QString>

// Lists the green coffees with stock (also a negative one), by name.
class GreenInventoryRequest : public RequestInfo
{
    Q_OBJECT

public:
    GreenInventoryRequest();

    void usePsqlConnection(QSqlDatabase& database) override;

    QList<GreenInventoryItem> results() const;
    // Whether the list was read; an empty list may also be a failure.
    bool loaded() const;
    QString errorText() const;

private:
    QList<GreenInventoryItem> m_results;
    bool m_loaded = false;
    QString m_errorText;
};

#endif
