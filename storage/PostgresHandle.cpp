#include "storage/PostgresHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <poll.h>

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

bool isConnectionEnded(const QSqlDatabase& database)
{
    if (isConnectionLost(database)) {
        return true;
    }
    PGconn* connection = postgresConnection(database);
    if (!connection) {
        return false;
    }
    // An idle connection has nothing to read unless the server spoke on its
    // own: a notice, or the message it sends as it ends the connection,
    // followed by the end of the stream. libpq keeps what it reads for the
    // next query, and finds the end when a read returns nothing; a few
    // rounds reach it behind a message or two.
    for (int round = 0; round < 4; ++round) {
        pollfd socket{PQsocket(connection), POLLIN, 0};
        if (socket.fd < 0) {
            return true;
        }
        if (::poll(&socket, 1, 0) <= 0) {
            return false;
        }
        if (PQconsumeInput(connection) == 0 || PQstatus(connection) == CONNECTION_BAD) {
            return true;
        }
    }
    return false;
}

QString connectionErrorText(const QSqlDatabase& database)
{
    PGconn* connection = postgresConnection(database);
    return connection ? QString::fromUtf8(PQerrorMessage(connection)).simplified() : QString();
}
