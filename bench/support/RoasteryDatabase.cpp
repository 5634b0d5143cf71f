/*
 * Builds one large PostgreSQL test database on the first request and hands out the same pointer
 * from then on. The statements run in list order because later ones read what earlier ones wrote:
 * the use rows come from roasting_log, and the coffees' stock from the sum of those use rows. A
 * failure to create the database or to run a statement ends in qFatal, so a caller never gets a
 * half-filled one.
 */
#include "RoasteryDatabase.h"

#include "storage/CheckDatabase.h"
#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>

TestDatabase* RoasteryDatabase::instance()
{
    // The static's initialiser runs once, and the pointer keeps ownership until the program exits,
    // so callers must not delete what they get.
    static std::unique_ptr<TestDatabase> database = [] {
        auto created = std::make_unique<TestDatabase>();
        if (!created->create()) {
            qFatal("%s", qPrintable(created->errorString()));
        }
        CheckDatabase check;
        QSqlDatabase connection = created->connection();
        check.usePsqlConnection(connection);
        // Batch 1 uses coffees 2 and 9, 10 and 5 lb of them, and yields item 10002. The two
        // coffees of a batch always differ. Over 100,000 batches each coffee comes first 50 times
        // and second 50 times, which uses 750 of its 2000 and leaves 1250. The oldest batch lies
        // 100,000 times 52.56 minutes back, which is the 3650 days of the purchases. Changing
        // Batches shifts both figures.
        const QStringList statements{
            "INSERT INTO coffees (id, name, unit, category, origin, quantity) SELECT g, 'Green "
            "coffee ' || g, 'lb', 'Coffee: Unroasted', 'Origin ' || (g % 40), 0 FROM "
            "generate_series(1, 2000) g",
            "INSERT INTO purchase (time, item, quantity, cost, vendor) SELECT localtimestamp - "
            "interval '3650 days', g, 2000, 3 + (g % 50) / 10.0, 'Importer' FROM "
            "generate_series(1, 2000) g",
            "INSERT INTO lb_bag_conversion (item, conversion) SELECT g, 60 FROM "
            "generate_series(1, 2000) g",
            "INSERT INTO items (id, name, unit, category) SELECT 10000 + g, 'Roasted coffee ' || "
            "g, 'lb', 'Coffee: Roasted' FROM generate_series(1, 200) g",
            "INSERT INTO current_items (item) SELECT 10000 + g FROM generate_series(1, 40) g",
            // Per-row triggers would update the stock 200,000 times; the
            // uses and the stock they leave are written in one go instead.
            "ALTER TABLE roasting_log DISABLE TRIGGER USER",
            QStringLiteral(
                "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, "
                "unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, "
                "machine, duration, approval, files) SELECT localtimestamp - g * interval '52.56 "
                "minutes', ARRAY[1 + g % 2000, 1 + (g * 7 + 1) % 2000]::bigint[], '{10,5}', 15, "
                "10001 + g % 200, 12 + (g % 10) / 10.0, 'ROAST', 1, '00:12:00', g % 3 <> 0, "
                "ARRAY[g]::bigint[] FROM generate_series(1, %1) g")
                .arg(Batches),
            "ALTER TABLE roasting_log ENABLE TRIGGER USER",
            "ALTER TABLE use DISABLE TRIGGER USER",
            "INSERT INTO use (time, item, quantity) SELECT time, unnest(unroasted_id), "
            "unnest(unroasted_quantity) FROM roasting_log",
            "ALTER TABLE use ENABLE TRIGGER USER",
            "UPDATE coffees SET quantity = 2000 - (SELECT coalesce(sum(quantity), 0) FROM use "
            "WHERE use.item = coffees.id)",
            "INSERT INTO invoices (id, invoice, vendor, time) SELECT g, 'INV-' || g, 'Vendor ' || "
            "(g % 30), localtimestamp - g * interval '17.5 hours' FROM generate_series(1, 5000) g",
            "INSERT INTO invoice_items (invoice_id, record_type, item_id, description, cost) "
            "SELECT g / 3 + 1, CASE WHEN g % 3 = 0 THEN 'FEE' ELSE 'PURCHASE' END, g % 2000, "
            "'Line', 100 + g % 400 FROM generate_series(0, 14999) g",
            // As autovacuum leaves a database of that age.
            "VACUUM ANALYZE",
        };
        // Each statement is executed on its own; VACUUM in particular cannot run inside a
        // transaction block.
        for (const QString& statement : statements) {
            if (!created->exec(statement)) {
                qFatal("%s", qPrintable(created->errorString()));
            }
        }
        return created;
    }();
    return database.get();
}
