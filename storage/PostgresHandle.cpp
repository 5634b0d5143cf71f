/*
 * Reaches through a Qt database to the libpq connection beneath it and uses that to tell a lost
 * connection from a usable one.
 */
#include "storage/PostgresHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

PGconn* postgresConnection(const QSqlDatabase& database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // The driver registers the handle under the name of libpq's struct.
    const char* type = handle.typeName();
    if (!handle.isValid() || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0)) {
        return nullptr;
    }
    // The variant holds the pointer itself, so constData gives the address of a PGconn*, which is
    // dereferenced once.
    return *static_cast<PGconn* const*>(handle.constData());
}

bool isConnectionLost(const QSqlDatabase& database)
{
    // A closed database counts as lost, whatever its driver.
    if (!database.isOpen()) {
        return true;
    }
    PGconn* connection = postgresConnection(database);
    return connection && PQstatus(connection) == CONNECTION_BAD;
}
