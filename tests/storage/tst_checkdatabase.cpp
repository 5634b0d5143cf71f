/*
 * Runs the database check against real PostgreSQL databases and reads the system catalogs and the
 * marvokfeatures table to see what it built or upgraded. For each test, init() makes a new
 * database that the helpers share through m_database. The upgrade tests first let the check build
 * everything, then take the database back by lowering versions, deleting feature rows or dropping
 * objects, and run the check again. A trigger that logs writes to the feature table shows which
 * steps ran. The last two tests connect through StorageInterface instead, to show that connecting
 * runs the check and what that costs.
 */
#include "storage/CheckDatabase.h"
#include "storage/StorageInterface.h"
#include "support/RequestWaiter.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

class CheckDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so the rows of upgrades()
    // do not see each other's changes.
    void init();
    void cleanup();

    void emptyDatabaseIsBuilt();
    void upgrades_data();
    void upgrades();
    void versionTwoGainsLaterObjects();
    void missingSampleRowRunsSampleStepOnly();
    void olderDatabasesGainTheReportIndexes();
    void stockBookkeeping();
    void runsOnEveryConnect();
    void upToDateConnectRunsOnlyTheCheck();

private:
    // Only tells whether there was an open connection to check. What the check did has to be read
    // from the database afterwards.
    bool check();
    bool logFeatureWrites();
    QStringList names(const QString& statement);

    // Replaced by init() and released by cleanup(), so a test must not keep anything of it.
    std::unique_ptr<TestDatabase> m_database;
};

void CheckDatabaseTest::init()
{
    // If the verification below fails, Qt Test does not run the test function that follows.
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->create(), qPrintable(m_database->errorString()));
}

void CheckDatabaseTest::cleanup()
{
    m_database.reset();
}

bool CheckDatabaseTest::check()
{
    QSqlDatabase connection = m_database->connection();
    if (!connection.isOpen()) {
        return false;
    }
    // A new object on each call: a second check can know of the first only through what the
    // database holds.
    CheckDatabase check;
    check.usePsqlConnection(connection);
    return true;
}

// Every write to the feature table, in order, as "feature version".
bool CheckDatabaseTest::logFeatureWrites()
{
    // The trigger needs the feature table, so a check has to have run before; the writes of that
    // first build are therefore not in the log. Inserts and updates are recorded, deletes are not.
    // The serial column keeps the order in which the writes came.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE feature_writes (n serial, entry text)"),
        QStringLiteral(
            "CREATE FUNCTION log_feature_write() RETURNS trigger AS $$ BEGIN "
            "INSERT INTO feature_writes (entry) VALUES (NEW.feature || ' ' || NEW.version); "
            "RETURN NEW; END; $$ LANGUAGE plpgsql"),
        QStringLiteral("CREATE TRIGGER log_feature_write AFTER INSERT OR UPDATE ON marvokfeatures "
                       "FOR EACH ROW EXECUTE PROCEDURE log_feature_write()"),
    };
    for (const QString& statement : statements) {
        if (!m_database->exec(statement)) {
            // The caller only gets false, so the server's message is printed here.
            qWarning("%s", qPrintable(m_database->errorString()));
            return false;
        }
    }
    return true;
}

// Keeps the order of the rows, so a statement whose order matters needs its own ORDER BY.
QStringList CheckDatabaseTest::names(const QString& statement)
{
    QStringList result;
    const QVariantList values = m_database->column(statement);
    for (const QVariant& value : values) {
        result.append(value.toString());
    }
    return result;
}

// Compares most kinds of object as complete lists, so an object too many fails as well as a
// missing one. An object added to the schema has to be added here too.
void CheckDatabaseTest::emptyDatabaseIsBuilt()
{
    QVERIFY(check());
    QCOMPARE(
        names(QStringLiteral(
            "SELECT feature || ' ' || enabled || ' ' || version FROM marvokfeatures ORDER BY feature")),
        (QStringList{"base-features true 8", "report-indexes true 1", "sample-roasting true 1"}));

    // The feature table is listed in lower case although the check writes it as MarvokFeatures,
    // because PostgreSQL folds unquoted names.
    QStringList tables = {"certifications",
                          "coffee_sample_items",
                          "coffees",
                          "cupping_samples",
                          "cupping_sessions",
                          "cuppingform_t1",
                          "cuppingforms",
                          "current_items",
                          "decaf_coffees",
                          "files",
                          "inventory",
                          "invoice_items",
                          "invoices",
                          "item_attributes",
                          "item_files",
                          "items",
                          "lb_bag_conversion",
                          "loss",
                          "machine",
                          "make",
                          "marvok_users",
                          "marvokfeatures",
                          "purchase",
                          "reminders",
                          "roasting_log",
                          "roasting_specification",
                          "sale",
                          "sample_roast_profiles",
                          "scheduled_roasts",
                          "transactions",
                          "use"};
    // Sorts by character code, as COLLATE "C" does on the server. A language's collation may pass
    // over underscores and put cuppingform_t1 before cupping_samples, where the character codes
    // give the opposite order.
    tables.sort();
    QCOMPARE(names(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' "
                                  "ORDER BY tablename COLLATE \"C\"")),
             tables);
    QCOMPARE(names(QStringLiteral("SELECT viewname FROM pg_views WHERE schemaname = 'public' "
                                  "ORDER BY viewname")),
             (QStringList{"all_transactions", "coffee_history", "regular_coffees", "short_log"}));
    // Every table and view has a row type in pg_type as well; relkind 'c' keeps only the composite
    // types created on their own.
    QCOMPARE(names(QStringLiteral(
                 "SELECT t.typname FROM pg_type t JOIN pg_class c ON c.oid = t.typrelid "
                 "WHERE c.relkind = 'c' AND t.typnamespace = 'public'::regnamespace ORDER BY 1")),
             (QStringList{"item_transaction_with_balance", "transaction_type"}));
    // Sequences are only asked for by name here, so others may exist beside these two.
    QVERIFY(names(QStringLiteral("SELECT sequencename FROM pg_sequences ORDER BY 1"))
                .contains(QStringLiteral("files_id_seq")));
    QVERIFY(names(QStringLiteral("SELECT sequencename FROM pg_sequences ORDER BY 1"))
                .contains(QStringLiteral("items_id_seq")));
    // The letter after the colon is the kind: f for a plain function, a for an aggregate, which
    // only transaction_balance is.
    QCOMPARE(
        names(QStringLiteral("SELECT proname || ':' || prokind::text FROM pg_proc "
                             "WHERE pronamespace = 'public'::regnamespace ORDER BY proname")),
        (QStringList{"add_inventory:f", "bags_in_stock:f", "item_history:f", "log_make:f",
                     "log_make_update:f", "log_session_user:f", "log_use:f",
                     "notify_invoices_changed:f", "notify_purchase_changed:f",
                     "notify_reminders_changed:f", "notify_roasting_log_change:f",
                     "notify_sale_changed:f", "notify_scheduled_roasts_changed:f",
                     "notify_transactions_changed:f", "replace_inventory:f", "subtract_inventory:f",
                     "time_range:f", "transaction_balance:a", "update_balance:f"}));

    // Each entry is trigger, table and function. The table is needed because a trigger name is
    // unique only within its table, as add_inventory_trigger on both purchase and make shows.
    QStringList triggers = {
        "add_inventory_trigger purchase add_inventory",
        "add_inventory_trigger make add_inventory",
        "replace_inventory_trigger inventory replace_inventory",
        "subtract_inventory_trigger loss subtract_inventory",
        "subtract_inventory_trigger sale subtract_inventory",
        "subtract_inventory_trigger use subtract_inventory",
        "log_use_trigger roasting_log log_use",
        "notify_roasting_log_change roasting_log notify_roasting_log_change",
        "notify_scheduled_roasts_changed scheduled_roasts notify_scheduled_roasts_changed",
        "notify_purchase_changed purchase notify_purchase_changed",
        "notify_sale_changed sale notify_sale_changed",
        "nofify_invoices_changed invoices notify_invoices_changed",
        "notify_invoices_changed invoice_items notify_invoices_changed",
        "notify_reminders_changed reminders notify_reminders_changed"};
    // The tables whose rows get the session user as person when none is given. The transactions
    // table itself has no such trigger.
    for (const char* table :
         {"inventory", "loss", "make", "purchase", "sale", "use", "roasting_log"}) {
        triggers.append(QStringLiteral("log_person %1 log_session_user").arg(QLatin1String(table)));
    }
    // Rows inserted into a child table do not fire the triggers of its parent, so each kind of
    // transaction needs this one as well as transactions.
    for (const char* table :
         {"transactions", "inventory", "loss", "make", "purchase", "sale", "use"}) {
        triggers.append(QStringLiteral("notify_transactions_changed %1 notify_transactions_changed")
                            .arg(QLatin1String(table)));
    }
    triggers.sort();
    // Internal triggers are left out: PostgreSQL creates them itself to enforce foreign keys.
    QCOMPARE(
        names(QStringLiteral(
            "SELECT entry FROM (SELECT t.tgname || ' ' || c.relname || ' ' || p.proname AS entry "
            "FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
            "JOIN pg_proc p ON p.oid = t.tgfoid WHERE NOT t.tgisinternal) AS triggers "
            "ORDER BY entry COLLATE \"C\"")),
        triggers);
    // Limited to primary key, unique and foreign key constraints of six tables; check constraints
    // or constraints of other tables do not show up here.
    QCOMPARE(
        names(QStringLiteral(
            "SELECT conname FROM pg_constraint WHERE connamespace = 'public'::regnamespace "
            "AND contype IN ('p', 'u', 'f') AND conrelid IN ('files'::regclass, 'items'::regclass,"
            " 'lb_bag_conversion'::regclass, 'roasting_log'::regclass, 'item_files'::regclass,"
            " 'transactions'::regclass) ORDER BY 1")),
        (QStringList{"file_pkey", "item_files_item_fkey", "items_pkey",
                     "lb_bag_conversion_item_key", "roasting_log_pkey", "transactions_item_fkey"}));
}

// The expected writes include those of the set-up statement, since the logging trigger is already
// there when it runs. Each upgrade step then writes the version it reaches. No step writes a 3:
// version 2 is followed by 4.
void CheckDatabaseTest::upgrades_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QStringList>("writes");
    // The leading 1 is the set-up's own update; the check adds 2 and 4 to 8.
    QTest::newRow("version 1")
        << QStringLiteral("UPDATE marvokfeatures SET version = 1 WHERE feature = 'base-features'")
        << QStringList{"base-features 1", "base-features 2", "base-features 4", "base-features 5",
                       "base-features 6", "base-features 7", "base-features 8"};
    QTest::newRow("version 2") << QStringLiteral(
        "UPDATE marvokfeatures SET version = 2 WHERE feature = 'base-features'")
                               << QStringList{"base-features 2", "base-features 4",
                                              "base-features 5", "base-features 6",
                                              "base-features 7", "base-features 8"};
    QTest::newRow("version 7") << QStringLiteral(
        "UPDATE marvokfeatures SET version = 7 WHERE feature = 'base-features'")
                               << QStringList{"base-features 7", "base-features 8"};
    // No set-up at all: checking a current database must not write to the feature table.
    QTest::newRow("version 8") << QString() << QStringList{};
    // A version above the newest known one stays as it is; the only write is the set-up's.
    QTest::newRow("version 9") << QStringLiteral(
        "UPDATE marvokfeatures SET version = 9 WHERE feature = 'base-features'")
                               << QStringList{"base-features 9"};
    // The same list as for version 1, but here the 1 comes from the check: the deletion is not
    // logged, and the first step inserts the row again.
    QTest::newRow("no base row")
        << QStringLiteral("DELETE FROM marvokfeatures WHERE feature = 'base-features'")
        << QStringList{"base-features 1", "base-features 2", "base-features 4", "base-features 5",
                       "base-features 6", "base-features 7", "base-features 8"};
    // For this feature it matters that the row is there, not which version it has: 0 is not raised
    // to 1.
    QTest::newRow("sample version 0")
        << QStringLiteral("UPDATE marvokfeatures SET version = 0 WHERE feature = 'sample-roasting'")
        << QStringList{"sample-roasting 0"};
    // The base feature stays at 8, so its steps do not run again for a missing row of another
    // feature.
    QTest::newRow("no report index row")
        << QStringLiteral("DELETE FROM marvokfeatures WHERE feature = 'report-indexes'")
        << QStringList{"report-indexes 1"};
}

void CheckDatabaseTest::upgrades()
{
    QFETCH(QString, setUp);
    QFETCH(QStringList, writes);
    // The order matters: the first check builds the tables, the log then starts empty, and only
    // the set-up and the second check can add to it.
    QVERIFY(check());
    QVERIFY(logFeatureWrites());
    if (!setUp.isEmpty()) {
        QVERIFY2(m_database->exec(setUp), qPrintable(m_database->errorString()));
    }
    QVERIFY(check());
    QCOMPARE(names(QStringLiteral("SELECT entry FROM feature_writes ORDER BY n")), writes);
}

// While upgrades() looks at version numbers only, this really removes objects, so the steps after
// version 2 have to create them again for the counts to come out right.
void CheckDatabaseTest::versionTwoGainsLaterObjects()
{
    QVERIFY(check());
    const QStringList laterObjects = {
        QStringLiteral("DROP TRIGGER notify_roasting_log_change ON roasting_log"),
        QStringLiteral("DROP TABLE reminders"),
        QStringLiteral("DROP TABLE roasting_specification"),
        QStringLiteral("DROP TABLE marvok_users"),
        QStringLiteral("DROP TABLE scheduled_roasts"),
        QStringLiteral("ALTER TABLE roasting_log DROP COLUMN additional_data"),
        QStringLiteral("UPDATE marvokfeatures SET version = 2 WHERE feature = 'base-features'"),
    };
    for (const QString& statement : laterObjects) {
        QVERIFY2(m_database->exec(statement), qPrintable(m_database->errorString()));
    }
    QVERIFY(check());
    QCOMPARE(m_database
                 ->value(QStringLiteral(
                     "SELECT version FROM marvokfeatures WHERE feature = 'base-features'"))
                 .toInt(),
             8);
    // Exactly one: the trigger was dropped above, so it can only come from the second check.
    QCOMPARE(m_database
                 ->value(QStringLiteral(
                     "SELECT count(*) FROM pg_trigger WHERE tgname = 'notify_roasting_log_change'"))
                 .toInt(),
             1);
    QCOMPARE(m_database
                 ->value(QStringLiteral(
                     "SELECT count(*) FROM pg_tables WHERE tablename IN ('reminders', "
                     "'roasting_specification', 'marvok_users', 'scheduled_roasts')"))
                 .toInt(),
             4);
    // The log has no rows; the query is there because it fails if either column is missing. Only
    // additional_data was dropped, and person has to be there still.
    QVERIFY(m_database->exec(QStringLiteral("SELECT additional_data, person FROM roasting_log")));
}

// The base feature keeps version 8, so both dropped tables can only come back through the sample
// step, which is also the only one to write a feature row.
void CheckDatabaseTest::missingSampleRowRunsSampleStepOnly()
{
    QVERIFY(check());
    QVERIFY(m_database->exec(QStringLiteral("DROP TABLE coffee_sample_items")));
    QVERIFY(m_database->exec(QStringLiteral("DROP TABLE item_attributes")));
    QVERIFY(m_database->exec(
        QStringLiteral("DELETE FROM marvokfeatures WHERE feature = 'sample-roasting'")));
    QVERIFY(logFeatureWrites());
    QVERIFY(check());
    QCOMPARE(names(QStringLiteral("SELECT entry FROM feature_writes ORDER BY n")),
             (QStringList{"sample-roasting 1"}));
    QCOMPARE(m_database
                 ->value(QStringLiteral(
                     "SELECT count(*) FROM pg_tables WHERE tablename IN ('coffee_sample_items', "
                     "'item_attributes')"))
                 .toInt(),
             2);
}

void CheckDatabaseTest::olderDatabasesGainTheReportIndexes()
{
    // The server's own wording of each definition is compared, with schema and access method
    // filled in, so a wrong table, column or column order fails and not just a missing index.
    const QString indexes = QStringLiteral(
        "SELECT indexdef FROM pg_indexes WHERE indexname IN ('item_names_by_id', "
        "'coffee_names_by_id', 'decaf_coffee_names_by_id', 'coffee_sample_item_names_by_id', "
        "'roasting_log_roasted_id') ORDER BY indexname");
    const QStringList expected{
        "CREATE INDEX coffee_names_by_id ON public.coffees USING btree (id, name)",
        "CREATE INDEX coffee_sample_item_names_by_id ON public.coffee_sample_items USING btree "
        "(id, name)",
        "CREATE INDEX decaf_coffee_names_by_id ON public.decaf_coffees USING btree (id, name)",
        "CREATE INDEX item_names_by_id ON public.items USING btree (id, name)",
        "CREATE INDEX roasting_log_roasted_id ON public.roasting_log USING btree (roasted_id)"};
    QVERIFY(check());
    // A newly built database has the same indexes as one upgraded later, which the second
    // comparison shows.
    QCOMPARE(names(indexes), expected);
    // A database of an earlier version of the application.
    for (const char* statement :
         {"DROP INDEX item_names_by_id, coffee_names_by_id, decaf_coffee_names_by_id, "
          "coffee_sample_item_names_by_id, roasting_log_roasted_id",
          "DELETE FROM marvokfeatures WHERE feature = 'report-indexes'"}) {
        QVERIFY2(m_database->exec(QLatin1String(statement)), qPrintable(m_database->errorString()));
    }
    QVERIFY(check());
    QCOMPARE(names(indexes), expected);
}

// Follows stock through the triggers alone: the statements insert coffees, transactions and
// roasting-log rows, and no quantity of an item is ever set directly.
void CheckDatabaseTest::stockBookkeeping()
{
    QVERIFY(check());
    // The rows come in the order of their times. The count of 42 replaces whatever stock item 2
    // had, and the roast after it takes its 2 from the counted stock.
    const QStringList statements = {
        QStringLiteral(
            "INSERT INTO coffees (id, name, unit, origin) VALUES (1, 'Kenya AA', 'lb', 'Kenya'), (2, 'Brazil', 'lb', 'Brazil')"),
        QStringLiteral(
            "INSERT INTO purchase (time, item, quantity, cost, vendor) VALUES ('2024-01-01', 1, 100, 3, 'Importer')"),
        QStringLiteral(
            "INSERT INTO purchase (time, item, quantity, cost, vendor, person) VALUES ('2024-01-01', 2, 60, 3, 'Importer', 'Anna')"),
        QStringLiteral(
            "INSERT INTO loss (time, item, quantity, reason) VALUES ('2024-01-02', 1, 5, 'spilt')"),
        QStringLiteral(
            "INSERT INTO sale (time, item, quantity, customer) VALUES ('2024-01-03', 1, 10, 'Cafe')"),
        QStringLiteral("INSERT INTO inventory (time, item, quantity) VALUES ('2024-01-04', 2, 42)"),
        QStringLiteral(
            "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, transaction_type, machine, person) "
            "VALUES ('2024-01-05', '{1,2}', '{20,2}', 'ROAST', 1, 'Ben')"),
        QStringLiteral(
            "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, transaction_type, machine) "
            "VALUES ('2024-01-06', '{1}', '{30}', 'SAMPLE', 1)"),
    };
    for (const QString& statement : statements) {
        QVERIFY2(m_database->exec(statement), qPrintable(m_database->errorString()));
    }
    // 100 bought, 5 lost, 10 sold, 20 roasted; 60 bought, counted at 42, 2 roasted.
    // A roasting-log row that is not a roast uses nothing.
    QCOMPARE(m_database->column(QStringLiteral("SELECT quantity FROM items ORDER BY id")),
             (QVariantList{65.0, 40.0}));
    // Rows entered without a person get the name of the session user, while a given name such as
    // Anna is kept.
    const QString login = m_database->superUser();
    // The tableoid tells which child table a row of transactions is stored in. The one roast with
    // {1,2} and {20,2} gives two use rows, both with the person of the roasting log.
    QCOMPARE(
        names(QStringLiteral(
            "SELECT tableoid::regclass || ' ' || item || ' ' || person FROM transactions ORDER BY time, item")),
        (QStringList{"purchase 1 " + login, "purchase 2 Anna", "loss 1 " + login, "sale 1 " + login,
                     "inventory 2 " + login, "use 1 Ben", "use 2 Ben"}));
    // Nothing was entered in lb_bag_conversion, and the answer is null rather than zero.
    QVERIFY(m_database->value(QStringLiteral("SELECT bags_in_stock(1)")).isNull());
    // The balance after each transaction of item 1: 100, then 100 - 5, 95 - 10 and 85 - 20.
    QCOMPARE(
        m_database
            ->value(QStringLiteral(
                "SELECT string_agg(type || ':' || balance, ' ' ORDER BY time) FROM item_history(1)"))
            .toString(),
        QStringLiteral("PURCHASE:100 LOSS:95 SALE:85 USE:65"));
}

void CheckDatabaseTest::runsOnEveryConnect()
{
    StorageInterface storage;
    RequestInfo ready;
    // Any finished request will do; it means that the connection was opened, and with it the check
    // run.
    QVERIFY(sendAndWait(storage, ready));
    QCOMPARE(m_database
                 ->value(QStringLiteral(
                     "SELECT version FROM marvokfeatures WHERE feature = 'base-features'"))
                 .toInt(),
             8);

    // Going back to 7 serves as a marker: only another run of the check brings it to 8 again.
    QVERIFY(m_database->exec(
        QStringLiteral("UPDATE marvokfeatures SET version = 7 WHERE feature = 'base-features'")));
    // The reset drops the connection, so the next request has to open a new one.
    storage.sendReset();
    QVERIFY(sendAndWait(storage, ready));
    QCOMPARE(m_database
                 ->value(QStringLiteral(
                     "SELECT version FROM marvokfeatures WHERE feature = 'base-features'"))
                 .toInt(),
             8);

    // A retry reconnects, and so checks again, too.
    QVERIFY(m_database->exec(
        QStringLiteral("UPDATE marvokfeatures SET version = 7 WHERE feature = 'base-features'")));
    RequestInfo failing(Request_CustomQueries);
    // The query fails while the version is 7, as it divides by 7 - 7 = 0. The check on
    // reconnecting raises the version to 8, and the retry then works out 1 / (8 - 7). An error
    // type of 0 after one retry therefore shows that the check ran in between. The one argument is
    // itself the list of queries.
    failing.setArguments({QVariant(QVariantList{QStringLiteral(
        "SELECT 1 / (version - 7) FROM marvokfeatures WHERE feature = 'base-features'")})});
    QVERIFY(sendAndWait(storage, failing));
    QCOMPARE(failing.result().errorType, 0);
    QCOMPARE(failing.retries(), 1);
}

void CheckDatabaseTest::upToDateConnectRunsOnlyTheCheck()
{
    // A cluster of its own gives a server log with no statements from the other tests' databases.
    TestCluster cluster;
    QVERIFY2(cluster.start(), qPrintable(cluster.errorString()));
    TestDatabase database(cluster.socketDirectory(), cluster.superUser());
    QVERIFY2(database.create(), qPrintable(database.errorString()));
    {
        // The build has to come before logging is switched on, so that only the later connects to
        // a finished database are counted.
        QSqlDatabase connection = database.connection();
        CheckDatabase check;
        check.usePsqlConnection(connection);
    }
    // A setting made this way applies to sessions opened afterwards, so this statement itself is
    // not logged by it.
    QVERIFY(database.exec(QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'")
                              .arg(database.databaseName())));
    {
        // The inner scope ends the storage object before the log is read. The reset between the
        // two requests makes for two connects.
        StorageInterface storage;
        RequestInfo ready;
        QVERIFY(sendAndWait(storage, ready));
        storage.sendReset();
        QVERIFY(sendAndWait(storage, ready));
    }
    QFile log(cluster.logFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The driver's own session set-up on every open is not ours to count.
    const QStringList driverSetUp = {"SELECT version()", "SELECT '\\\\' x",
                                     "SET CLIENT_ENCODING TO 'UNICODE'", "SET DATESTYLE TO 'ISO'",
                                     "SET bytea_output TO escape"};
    QStringList statements;
    // Matches the server's log lines for plain statements. A statement over several lines would be
    // caught with its first line only.
    static const QRegularExpression statement(QStringLiteral("LOG:  statement: (.*)$"));
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = statement.match(line);
        if (match.hasMatch() && !driverSetUp.contains(match.captured(1))) {
            statements.append(match.captured(1));
        }
    }
    // What one connect may cost: a table creation that does nothing when the table exists, and one
    // query for each feature. Raising the message level first keeps the server's notice about the
    // existing table quiet. A feature added to the check needs its query added here, in order.
    const QStringList once = {
        "SET client_min_messages = warning",
        "CREATE TABLE IF NOT EXISTS MarvokFeatures (feature TEXT PRIMARY KEY, enabled boolean, version bigint)",
        "SELECT feature, enabled, version FROM MarvokFeatures WHERE feature = 'base-features'",
        "SELECT feature, enabled, version FROM MarvokFeatures WHERE feature = 'sample-roasting'",
        "SELECT feature, enabled, version FROM MarvokFeatures WHERE feature = 'report-indexes'"};
    // Once for each connect. A write to the feature table, or a second connect without a check,
    // would make the lists differ.
    QCOMPARE(statements, once + once);
}

MARVOK_TEST_MAIN(CheckDatabaseTest)
#include "tst_checkdatabase.moc"
