#ifndef UNITGROUP_H
#define UNITGROUP_H

// The value axis of a graph for one display unit.
struct UnitGroup
{
    int min = 0;
    int max = 0;
    int tickInterval = 0;
};

#endif
