/*
 * Creates a database for a test, gives the test a connection to it and removes it again. Creating
 * and dropping go through short-lived connections to the "postgres" database, because PostgreSQL
 * cannot drop the database a session is connected to. Ordinary statements use one named connection
 * that is opened when first needed. Failures are kept in m_error, which a later success does not
 * clear, so check the return value before reading it.
 */
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

std::atomic<int> serial{0};

// Joins prefix, process id, counter and random number, as in "marvok_test_4242_3_271828". The
// counter separates names within a process, the other two separate test programs sharing a
// cluster. With lower-case prefixes the result can stand unquoted in SQL.
QString uniqueName(const char* prefix)
{
    return QStringLiteral("%1_%2_%3_%4")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(++serial)
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// Runs fn with a short-lived superuser connection to the cluster's
// maintenance database.
template<typename Function>
bool withMaintenance(const QString& hostName, const QString& superUser, QString* error, Function fn)
{
    const QString name = uniqueName("maintenance");
    // Declared outside the inner block, which exists so that the QSqlDatabase handle is gone
    // before removeDatabase(); Qt warns that a connection is still in use otherwise.
    bool done = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        database.setHostName(hostName);
        database.setUserName(superUser);
        database.setDatabaseName(QStringLiteral("postgres"));
        database.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (database.open()) {
            done = fn(database);
        } else if (error) {
            *error = QStringLiteral("Cannot reach the test cluster at %1: %2")
                         .arg(hostName, database.lastError().text());
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

} // namespace

TestDatabase::TestDatabase()
    : TestDatabase(qEnvironmentVariable("MARVOK_TEST_PGHOST"),
                   qEnvironmentVariable("MARVOK_TEST_PGUSER"))
{
}

// Only picks the names; nothing exists on the server until create().
TestDatabase::TestDatabase(const QString& hostName, const QString& superUser)
    : m_hostName(hostName)
    , m_superUser(superUser)
    , m_databaseName(uniqueName("marvok_test"))
    , m_connectionName(uniqueName("test_connection"))
{
}

// The order matters: the test's own connection is closed, then the database is dropped, then the
// roles, since PostgreSQL refuses to drop a role that still holds privileges in a database.
TestDatabase::~TestDatabase()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (!m_created && m_roles.isEmpty()) {
        return;
    }
    withMaintenance(m_hostName, m_superUser, nullptr, [this](QSqlDatabase& maintenance) {
        // FORCE ends sessions that are still connected, which would otherwise make the drop fail.
        if (m_created) {
            execOn(maintenance,
                   QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_databaseName));
        }
        for (const QString& role : qAsConst(m_roles)) {
            execOn(maintenance, QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        }
        return true;
    });
}

bool TestDatabase::create()
{
    if (m_hostName.isEmpty() || m_superUser.isEmpty()) {
        m_error = QStringLiteral("MARVOK_TEST_PGHOST and MARVOK_TEST_PGUSER are not set: "
                                 "run the tests through scripts/with-test-env");
        return false;
    }
    // The destructor drops the database only if this became true, and the settings are left alone
    // on failure.
    m_created =
        withMaintenance(m_hostName, m_superUser, &m_error, [this](QSqlDatabase& maintenance) {
            return execOn(maintenance, QStringLiteral("CREATE DATABASE %1").arg(m_databaseName));
        });
    if (m_created) {
        writeSettings();
    }
    return m_created;
}

QString TestDatabase::errorString() const
{
    return m_error;
}

QString TestDatabase::hostName() const
{
    return m_hostName;
}

QString TestDatabase::databaseName() const
{
    return m_databaseName;
}

QString TestDatabase::superUser() const
{
    return m_superUser;
}

void TestDatabase::writeSettings(const QString& userName) const
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("database"));
    settings.setValue(QStringLiteral("hostName"), m_hostName);
    settings.setValue(QStringLiteral("databaseName"), m_databaseName);
    settings.setValue(QStringLiteral("userName"), userName.isEmpty() ? m_superUser : userName);
    settings.endGroup();
    settings.sync();
}

// Registers the connection once and opens it whenever it is found closed. A handle is returned
// even if opening fails; the reason is in m_error and queries on it then fail.
QSqlDatabase TestDatabase::connection()
{
    if (!QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        database.setHostName(m_hostName);
        database.setUserName(m_superUser);
        database.setDatabaseName(m_databaseName);
        database.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }
    // Passing false keeps Qt from opening it here, so that the open() below can report its error.
    QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
    if (!database.isOpen() && !database.open()) {
        m_error = database.lastError().text();
    }
    return database;
}

bool TestDatabase::exec(const QString& statement)
{
    QSqlDatabase database = connection();
    return execOn(database, statement);
}

// Invalid both when the query fails and when it finds no rows.
QVariant TestDatabase::value(const QString& statement)
{
    const QVariantList values = column(statement);
    return values.isEmpty() ? QVariant() : values.first();
}

// An empty list can mean no rows or a failed query; only a failure sets m_error.
QVariantList TestDatabase::column(const QString& statement)
{
    QVariantList values;
    QSqlQuery query(connection());
    if (!query.exec(statement)) {
        m_error = query.lastError().text();
        return values;
    }
    while (query.next()) {
        values.append(query.value(0));
    }
    return values;
}

// Roles belong to the whole cluster, not to one database, so each is remembered for the destructor
// to drop.
QString TestDatabase::createRole()
{
    const QString role = uniqueName("marvok_role");
    const bool made = withMaintenance(
        m_hostName, m_superUser, &m_error, [this, &role](QSqlDatabase& maintenance) {
            return execOn(maintenance, QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
        });
    if (!made) {
        return QString();
    }
    m_roles.append(role);
    return role;
}

// With the grant "GRANT SELECT ON files TO %1", the role's name replaces %1. Grants run on the
// test database, so create() must have succeeded. If one fails the result is empty, but the role
// is still dropped at the end.
QString TestDatabase::createRole(const QStringList& grants)
{
    const QString role = createRole();
    if (role.isEmpty()) {
        return role;
    }
    for (const QString& grant : grants) {
        if (!exec(grant.arg(role))) {
            qWarning("%s", qPrintable(m_error));
            return QString();
        }
    }
    return role;
}

// Takes the connection as an argument so that maintenance work and the test's own statements share
// the same error reporting, which puts the statement before the server's message.
bool TestDatabase::execOn(QSqlDatabase& database, const QString& statement)
{
    QSqlQuery query(database);
    if (query.exec(statement)) {
        return true;
    }
    m_error = QStringLiteral("%1: %2").arg(statement, query.lastError().text());
    return false;
}
