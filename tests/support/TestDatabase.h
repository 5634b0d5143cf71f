#ifndef TESTDATABASE_H
#define TESTDATABASE_H

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A fresh, uniquely named database on a throwaway PostgreSQL cluster, for
// one test. create() makes it and points the settings group "database" at
// it; the destructor drops it (and any role made through createRole()).
//
//     TestDatabase database;
//     QVERIFY2(database.create(), qPrintable(database.errorString()));
//
// The default cluster is the one scripts/with-test-env starts
// (MARVOK_TEST_PGHOST, MARVOK_TEST_PGUSER); tests that stop their server
// pass the socket directory and superuser of a TestCluster instead.
class TestDatabase
{
public:
    TestDatabase();
    TestDatabase(const QString& hostName, const QString& superUser);
    ~TestDatabase();

    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool create();
    QString errorString() const;

    QString hostName() const;
    QString databaseName() const;
    QString superUser() const;

    // Writes hostName, databaseName and userName (the superuser unless
    // given) into the settings group "database".
    void writeSettings(const QString& userName = QString()) const;

    // A connection of the test's own to the database, as the superuser,
    // separate from the storage thread's. Opened on first use.
    QSqlDatabase connection();
    // Runs one statement on connection(); false (and errorString) on failure.
    bool exec(const QString& statement);
    // The first column of the first row of a query, invalid when none.
    QVariant value(const QString& statement);
    // The first column of every row.
    QVariantList column(const QString& statement);

    // A new login role without privileges; dropped after the database.
    QString createRole();
    // A new login role holding the grants given, each with %1 for the role;
    // empty (with a warning of errorString) when a grant fails.
    QString createRole(const QStringList& grants);

private:
    bool execOn(QSqlDatabase& database, const QString& statement);

    QString m_hostName;
    QString m_superUser;
    QString m_databaseName;
    QString m_connectionName;
    QStringList m_roles;
    QString m_error;
    bool m_created = false;
};

#endif
