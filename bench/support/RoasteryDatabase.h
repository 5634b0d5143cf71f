#ifndef ROASTERYDATABASE_H
#define ROASTERYDATABASE_H

class TestDatabase;

// A roastery's ten years in a database of the test cluster, made once per
// benchmark program: 100,000 batches of two green coffees each (and their
// 200,000 use rows), 2,000 green coffees, 200 roasted items of which 40
// are offered, 5,000 invoices of three lines. The batches run back from
// now, one every 52.56 minutes. Creating it points the settings group
// "database" at it. Run under scripts/with-test-env.
namespace RoasteryDatabase {

// The database, created on the first call; a failure ends the program.
TestDatabase* instance();

constexpr int Batches = 100000;

} // namespace RoasteryDatabase

#endif
