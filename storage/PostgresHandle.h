#ifndef POSTGRESHANDLE_H
#define POSTGRESHANDLE_H

#include <libpq-fe.h>

class QSqlDatabase;

// libpq's own connection behind a QPSQL database, nullptr when there is
// none (another driver, or not opened yet).
PGconn* postgresConnection(const QSqlDatabase& database);

// Whether libpq has found the connection lost: a server that was restarted
// or stopped under it ends the connection, and only a new one can reach the
// server again, however often the old one is used.
bool isConnectionLost(const QSqlDatabase& database);

#endif
