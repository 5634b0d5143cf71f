#ifndef SERVERDATE_H
#define SERVERDATE_H

#include "support/TestDatabase.h"

#include <QDate>

// Tests of figures that the server computes from its current date take that
// date from the server itself, never from the test's own clock, and make
// sure that no midnight passed while the figures were made.
namespace ServerDate {

// The server's current date, read once; invalid when it cannot be read.
inline QDate today(TestDatabase& database)
{
    return database.value(QStringLiteral("SELECT current_date")).toDate();
}

// Runs attempt(date) with the server's current date until the date is the
// same after the attempt as before it: a second time when midnight passed
// during the first, which cannot happen twice in one test. The attempt
// rebuilds whatever it made from the date and returns false on failure.
// Returns the date the attempt ran on; invalid when it failed.
template<typename Attempt>
QDate runWithinOneDay(TestDatabase& database, Attempt attempt)
{
    for (int tries = 0; tries < 2; ++tries) {
        const QDate before = today(database);
        if (!before.isValid() || !attempt(before)) {
            return QDate();
        }
        if (today(database) == before) {
            return before;
        }
    }
    return QDate();
}

} // namespace ServerDate

#endif
