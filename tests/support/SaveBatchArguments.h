#ifndef SAVEBATCHARGUMENTS_H
#define SAVEBATCHARGUMENTS_H

#include <QList>
#include <QString>
#include <QVariant>

// The 14 arguments of a save-batch request for a batch started at time on
// roaster 1: two green coffees (ids 1 and 2), the roasted item given, and
// a small profile.
QList<QVariant> saveBatchArguments(const QString& time, int roastedId, bool asPlan);

#endif
