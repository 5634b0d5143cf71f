#ifndef REFERENCERECORDING_H
#define REFERENCERECORDING_H

#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"

#include <QBuffer>
#include <QByteArray>

// Shows a roasting window at the size the benchmarks measure it at, loads
// the reference profile into its roaster and starts a batch against it.
inline void startReferenceRecording(RoastingWindow* window, QByteArray reference)
{
    window->resize(1600, 1000);
    window->show();
    QBuffer buffer(&reference);
    buffer.open(QIODevice::ReadOnly);
    window->getMachine()->loadBatch(&buffer, QStringLiteral("reference.xml"));
    window->getMachine()->startBatch();
}

#endif
