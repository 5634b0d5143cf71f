#ifndef BATCHSHAPE_H
#define BATCHSHAPE_H

#include <QString>

class Batch;

// The columns of a batch and how much each holds, in one line: each column
// as name:type:entries, separated by semicolons. Shows what a reader kept of
// a document without spelling out every value.
QString batchShape(const Batch& batch);

#endif
