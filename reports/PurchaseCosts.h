#ifndef PURCHASECOSTS_H
#define PURCHASECOSTS_H

#include <QLatin1String>

// The cost per pound the reports give a green coffee: that of its latest
// purchase. A coffee normally has one purchase row, but another client, an
// import or a correction can add more, and a report that values stock or
// a blend must neither fail on them nor mix them.
namespace PurchaseCosts {

// A row source of (item, cost), one row per purchased item, for a WITH
// clause of a report's statement.
inline QLatin1String latest()
{
    return QLatin1String(
        "SELECT DISTINCT ON (item) item, cost FROM purchase ORDER BY item, time DESC");
}

} // namespace PurchaseCosts

#endif
