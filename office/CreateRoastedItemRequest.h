#ifndef CREATEROASTEDITEMREQUEST_H
#define CREATEROASTEDITEMREQUEST_H

#include "storage/RequestInfo.h"

#include <QString>

// Creates a roasted item, current from the start so that the next batch
// window offers it.
class CreateRoastedItemRequest : public RequestInfo
{
    Q_OBJECT

public:
    CreateRoastedItemRequest();

    void setItemName(const QString& name);
    void usePsqlConnection(QSqlDatabase& database) override;

    bool isCreated() const;
    int itemId() const;
    QString itemName() const;
    QString errorText() const;

private:
    bool m_created = false;
    int m_itemId = 0;
    QString m_itemName;
    QString m_errorText;
};

#endif
