#ifndef REPORTFIXTURE_H
#define REPORTFIXTURE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QAction;
class QMainWindow;
class TestDatabase;

// A small roastery for the report tests, in a database that has its schema.
// Green coffees, each bought on 2024-01-10 (lb at cost per lb), stock after
// the batches below:
//   301 "Kenya AA"                   100 at 4.00, 60 lb a bag, stock 84
//   302 "Colombia <Huila> & "Sons""   50 at 5.00, stock 45
//   303 "Ethiopia, Guji "Natural""    30 at 6.00, stock 24
//   304 "Decaf Mexico" (a decaf)      20 at 7.00, stock 15
//   305 "Never Used"                  10 at 3.00, never used
//   306 "Twice Bought"                40 at 2.00, and on 2024-02-10 40 at 2.50
//   307 "Zero Use"                    25 at 3.50, used once with 0 lb
// Roasted items 401 "House Blend" and 402 "Espresso <Dark>", both current.
// Batches (roasting_log):
//   2024-03-01 12:00:00.000 roaster 3: 307 0 lb, total 0, roasted 0, 402
//   2024-03-05 00:00:00.000 roaster 3: 301 10 lb, total 10, roasted 8.5,
//       401, approved, files {9001} (the profile), notes of three lines
//   2024-03-05 10:20:30.000 roaster 3: 301 6 lb and 303 6 lb, total 12,
//       roasted 10, 402, not approved, no files
//   2024-03-06 23:59:59.999 roaster 1: no green coffees, 402
//   2024-03-07 00:00:00.000 roaster 3: 302 5 lb and 304 5 lb, total 10,
//       roasted 8, 401, approved
// Invoices: 1 at 2024-03-05 00:00 from "Importer <A&B> "Ltd"" (INV-1, a
// coffee line of 400 and a fee of 55.5), 2 at 2024-03-06 15:00 (INV-2,
// 100), 3 at 2024-03-07 00:00 (INV-3, 50), 4 at 2024-03-06 09:00 (INV-4,
// no lines).
namespace ReportFixture {

constexpr int ProfileFile = 9001;

// The green coffees 301 to 307 and the bag size of 301, without purchases.
QStringList greenCoffees();

// Builds the schema and inserts the rows above; false (with the
// database's errorString) when a statement failed.
bool populate(TestDatabase& database);

// The stored profile of the midnight batch.
QByteArray profile();

// The entry of a report window's "&File" menu with that text, or null.
QAction* fileAction(QMainWindow* window, const QString& text);

} // namespace ReportFixture

#endif
