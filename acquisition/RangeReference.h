#ifndef RANGEREFERENCE_H
#define RANGEREFERENCE_H

#include "acquisition/RangeReferenceFigures.h"
#include "batch/Measurement.h"
#include "batch/Note.h"

#include <QList>
#include <QString>

class Batch;

// A self-contained copy of everything a range timer needs from the reference
// batch, taken in the GUI thread. The copy owns its data outright, so the
// figures can be worked out on a pool thread while the GUI thread loads or
// clears the batch it came from.
class RangeReference
{
public:
    // How the range is bounded; the same settings the live range uses.
    struct Conditions
    {
        QString channel;
        bool startsOnThreshold = false;
        bool startsOnNote = false;
        bool endsOnThreshold = false;
        bool endsOnNote = false;
        double startValue = -1.0;
        double endValue = -1.0;
        qint64 skip = 0;
        qint64 minDuration = 0;
        QString startNote;
        QString endNote;
        qint64 rateInterval = 30000;
    };

    RangeReference() = default;
    RangeReference(const Batch& reference, const Conditions& conditions);

    // Safe on any thread: reads only this object's own copies.
    RangeReferenceFigures compute() const;

private:
    Conditions m_conditions;
    bool m_hasValues = false;
    QList<Measurement> m_values;
    bool m_hasNotes = false;
    QList<Note> m_notes;
    qint64 m_referenceDuration = 0;
};

#endif
