/*
 * Fills a test database with a fixed set of coffees, purchases, batches and invoices, and finds
 * menu entries in the windows that show them. populate() sets up the connection, runs
 * greenCoffees() first and its own statements after it, and finally stores the bytes of profile()
 * as the file that one batch refers to. The expected figures of tests rest on these rows, so a
 * change here has to be carried into the table in the header.
 */
#include "support/ReportFixture.h"

#include "batch/Batch.h"
#include "storage/CheckDatabase.h"
#include "support/BatchWindowFixture.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>

namespace ReportFixture {

QByteArray profile()
{
    // Lives until the function returns, by which time serialize() has produced the bytes.
    QObject owner;
    return BatchWindowFixture::makeBatch(720000, &owner)->serialize();
}

QAction* fileAction(QMainWindow* window, const QString& text)
{
    // Looks only in the first menu of the bar, which must exist. The text is compared whole,
    // including any "&" that marks a shortcut key.
    for (QAction* action : window->menuBar()->actions().first()->menu()->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QStringList greenCoffees()
{
    // Some names contain angle brackets, an ampersand, commas and double quotes, which show
    // whether a report escapes its output. The decaf goes into a table of its own, and 301 alone
    // gets a bag size.
    return {
        "INSERT INTO coffees (id, name, unit, category, origin) VALUES "
        "(301, 'Kenya AA', 'lb', 'Coffee: Unroasted', 'Kenya'), "
        "(302, 'Colombia <Huila> & \"Sons\"', 'lb', 'Coffee: Unroasted', 'Colombia'), "
        "(303, 'Ethiopia, Guji \"Natural\"', 'lb', 'Coffee: Unroasted', 'Ethiopia'), "
        "(305, 'Never Used', 'lb', 'Coffee: Unroasted', 'Peru'), "
        "(306, 'Twice Bought', 'lb', 'Coffee: Unroasted', 'Brazil'), "
        "(307, 'Zero Use', 'lb', 'Coffee: Unroasted', 'India')",
        "INSERT INTO decaf_coffees (id, name, unit, category, origin, decaf_method) VALUES "
        "(304, 'Decaf Mexico', 'lb', 'Coffee: Unroasted', 'Mexico', 'Swiss Water')",
        "INSERT INTO lb_bag_conversion (item, conversion) VALUES (301, 60)",
    };
}

bool populate(TestDatabase& database)
{
    CheckDatabase check;
    QSqlDatabase connection = database.connection();
    // Comes before the inserts, which need the tables to be there.
    check.usePsqlConnection(connection);

    QStringList statements = greenCoffees();
    // In a batch the ids and quantities are parallel arrays: '{301,303}' with '{6,6}' takes 6 lb
    // of each, 12 in total. Stock follows from purchases less use, so 301 has 100 - 10 - 6 = 84
    // left. Batches and invoices at exactly midnight, and a batch one millisecond before it, tell
    // whether a date range includes its ends. The doubled backslashes reach SQL as \n, which the E
    // string turns into line breaks, so that note has an empty second line.
    statements += QStringList{
        "INSERT INTO purchase (time, item, quantity, cost, vendor) VALUES "
        "('2024-01-10 09:00', 301, 100, 4, 'Importer'), "
        "('2024-01-10 09:00', 302, 50, 5, 'Importer'), "
        "('2024-01-10 09:00', 303, 30, 6, 'Importer'), "
        "('2024-01-10 09:00', 304, 20, 7, 'Importer'), "
        "('2024-01-10 09:00', 305, 10, 3, 'Importer'), "
        "('2024-01-10 09:00', 306, 40, 2, 'Importer'), "
        "('2024-02-10 09:00', 306, 40, 2.5, 'Importer'), "
        "('2024-01-10 09:00', 307, 25, 3.5, 'Importer')",
        "INSERT INTO items (id, name, unit, category) VALUES "
        "(401, 'House Blend', 'lb', 'Coffee: Roasted'), "
        "(402, 'Espresso <Dark>', 'lb', 'Coffee: Roasted')",
        "INSERT INTO current_items (item) VALUES (401), (402)",
        "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, "
        "unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, machine, "
        "duration, approval, files, annotation) VALUES "
        "('2024-03-01 12:00', '{307}', '{0}', 0, 402, 0, 'ROAST', 3, '00:10:00', false, NULL, "
        "NULL), "
        "('2024-03-05 00:00', '{301}', '{10}', 10, 401, 8.5, 'ROAST', 3, '00:12:00', true, "
        "'{9001}', E'First line\\n\\nThird <line>'), "
        "('2024-03-05 10:20:30', '{301,303}', '{6,6}', 12, 402, 10, 'ROAST', 3, '00:11:30', "
        "false, NULL, NULL), "
        "('2024-03-06 23:59:59.999', NULL, NULL, 0, 402, 0, 'ROAST', 1, NULL, NULL, NULL, "
        "NULL), "
        "('2024-03-07 00:00', '{302,304}', '{5,5}', 10, 401, 8, 'ROAST', 3, '00:13:00', true, "
        "NULL, NULL)",
        "INSERT INTO invoices (id, invoice, vendor, time) VALUES "
        "(1, 'INV-1', 'Importer <A&B> \"Ltd\"', '2024-03-05 00:00'), "
        "(2, 'INV-2', 'Importer', '2024-03-06 15:00'), "
        "(3, 'INV-3', 'Importer', '2024-03-07 00:00'), "
        "(4, 'INV-4', 'Importer', '2024-03-06 09:00')",
        "INSERT INTO invoice_items (invoice_id, record_type, item_id, description, cost) VALUES "
        "(1, 'PURCHASE', 301, 'Kenya AA', 400), (1, 'FEE', NULL, 'Freight', 55.5), "
        "(2, 'PURCHASE', 302, 'Colombia', 100), (3, 'PURCHASE', 303, 'Ethiopia', 50)",
    };
    // Stops at the first failure, so the database's error belongs to the statement that caused it.
    for (const QString& statement : statements) {
        if (!database.exec(statement)) {
            return false;
        }
    }
    // The profile is bound as a value because its bytes could not be pasted into the SQL text
    // without quoting. Its id 9001 is the one the batch of 2024-03-05 00:00 already lists in its
    // files.
    QSqlQuery file(connection);
    file.prepare(QStringLiteral("INSERT INTO files (id, name, type, file) VALUES "
                                "(9001, 'Kenya roast.xml', 'profile', :file)"));
    file.bindValue(QStringLiteral(":file"), profile());
    return file.exec();
}

} // namespace ReportFixture
