#ifndef POSTGRESHANDLE_H
#define POSTGRESHANDLE_H

#include <libpq-fe.h>

#include <QString>

class QSqlDatabase;

// libpq's own connection behind a QPSQL database, nullptr when there is
// none (another driver, or not opened yet).
PGconn* postgresConnection(const QSqlDatabase& database);

// Whether libpq has found the connection lost: a server that was restarted
// or stopped under it ends the connection, and only a new one can reach the
// server again, however often the old one is used.
bool isConnectionLost(const QSqlDatabase& database);

// Whether the server has ended an idle connection, which libpq learns only
// when it next uses it. A server that ends a connection says so on its
// socket (a farewell message, then the end of the stream), so this looks at
// what has arrived there and sends nothing: no round trip. A connection in
// use by a query is not to be asked.
bool isConnectionEnded(const QSqlDatabase& database);

// libpq's text for the last failure of the connection (why it was lost),
// empty when there is none.
QString connectionErrorText(const QSqlDatabase& database);

#endif
