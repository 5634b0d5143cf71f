#ifndef ROASTEDITEMENTRY_H
#define ROASTEDITEMENTRY_H

#include <QString>

// One roasted item as the roasted items window lists it.
struct RoastedItemEntry
{
    int id = 0;
    QString name;
    // Offered for new batches (listed in current_items).
    bool current = false;
};

#endif
