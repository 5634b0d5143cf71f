#ifndef GREENINVENTORYITEM_H
#define GREENINVENTORYITEM_H

#include <QString>

// One green coffee in stock, as the inventory window lists it.
struct GreenInventoryItem
{
    int id = 0;
    QString name;
    // Pounds in stock.
    double quantity = 0;
    // Pounds per bag; 0 when the coffee has no bag size.
    double conversion = 0;
};

#endif
