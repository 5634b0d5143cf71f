#ifndef RESIDENTMEMORY_H
#define RESIDENTMEMORY_H

// The resident memory of this process, in megabytes; 0 where it cannot be
// read.
namespace ResidentMemory {
double megabytes();
}

#endif
