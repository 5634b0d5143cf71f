#ifndef CHECKDATABASE_H
#define CHECKDATABASE_H

#include "storage/RequestInfo.h"

// Creates the schema in an empty database and brings an older one up to the
// current feature versions. The storage worker runs one after every
// successful connect, before any other request.
class CheckDatabase : public RequestInfo
{
    Q_OBJECT

public:
    CheckDatabase();

    void usePsqlConnection(QSqlDatabase& database) override;
};

#endif
