#ifndef CREATEROASTEDITEMREQUEST_H
#define CREATEROASTEDITEMREQUEST_H

#include "office/OfficeRequest.h"

#include <QString>

// Creates a roasted item, current from the start so that the next batch
// window offers it.
class CreateRoastedItemRequest : public OfficeRequest
{
    Q_OBJECT

public:
    CreateRoastedItemRequest();

    void setItemName(const QString& name);
    void usePsqlConnection(QSqlDatabase& database) override;

    bool isCreated() const;
    int itemId() const;
    QString itemName() const;

private:
    bool insertItem(QSqlDatabase& database, int* id);

    bool m_created = false;
    int m_itemId = 0;
    QString m_itemName;
};

#endif
