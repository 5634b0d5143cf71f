#include "acquisition/RangeReference.h"

#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/ValueColumn.h"

RangeReference::RangeReference(const Batch& reference, const Conditions& conditions)
    : m_conditions(conditions)
    , m_referenceDuration(reference.untranslatedMaxTime())
{
    // Element-wise copies: a list that merely shared the column's storage
    // would still be written by the GUI thread as recording or loading goes on.
    if (!conditions.channel.isEmpty()) {
        if (auto* values = qobject_cast<ValueColumn*>(reference.getColumn(conditions.channel))) {
            const QList<Measurement> source = values->measurements();
            m_values = QList<Measurement>(source.cbegin(), source.cend());
            m_hasValues = true;
        }
    }
    if (auto* notes = qobject_cast<NoteColumn*>(reference.getColumn(reference.columns() - 1))) {
        const QList<Note> source = notes->notes();
        m_notes = QList<Note>(source.cbegin(), source.cend());
        m_hasNotes = true;
    }
}

RangeReferenceFigures RangeReference::compute() const
{
    // The columns are rebuilt here, on the computing thread, so that the
    // lookups are exactly those of a batch and nothing is shared.
    ValueColumn values{QString()};
    NoteColumn notes{QString()};
    values.beginImport();
    for (const Measurement& m : m_values) {
        values.input(m);
    }
    values.endImport();
    notes.beginImport();
    for (const Note& n : m_notes) {
        notes.input(n);
    }
    notes.endImport();
    ValueColumn* c = m_hasValues ? &values : nullptr;
    NoteColumn* n = m_hasNotes ? &notes : nullptr;
    const Conditions& k = m_conditions;

    qint64 a = 0;
    bool valid = true;
    if (k.startsOnThreshold) {
        if (c) {
            a = c->findRisingThreshold(k.startValue, k.skip);
            valid = a != c->maxTime();
        } else {
            valid = false;
        }
    } else if (k.startsOnNote) {
        if (n) {
            const qint64 r = n->findNote(k.startNote, 0);
            a = r >= 0 ? r : 0;
            valid = r >= 0;
        } else {
            valid = false;
        }
    }

    RangeReferenceFigures figures;
    figures.referenceDuration = m_referenceDuration;
    qint64 b = m_referenceDuration;
    if (k.endsOnThreshold) {
        if (c) {
            b = c->findRisingThreshold(k.endValue, a + k.minDuration);
            figures.planDuration = b - a;
            figures.planValid = valid;
        } else {
            figures.planDuration = m_referenceDuration - a;
            figures.planValid = false;
        }
    } else {
        if (k.endsOnNote) {
            if (n) {
                const qint64 r = n->findNote(k.endNote, a);
                if (r >= 0) {
                    b = r;
                }
            } else {
                valid = false;
            }
        }
        figures.planDuration = b - a;
        figures.planValid = valid;
    }

    if (figures.planDuration >= 1) {
        figures.planRateDefined = true;
        if (c) {
            // A range that runs to the end of the reference may end after its
            // channel's last reading (a later note); the channel's own last
            // value is the end value then, not a missing one.
            const qint64 end = qMin(b, c->maxTime());
            const double rise = c->value(end).toDouble() - c->value(a).toDouble();
            figures.planRate = rise / static_cast<double>(figures.planDuration)
                * static_cast<double>(k.rateInterval);
        }
    }
    if (m_referenceDuration >= 1) {
        figures.planPercentDefined = true;
        figures.planPercent = static_cast<double>(figures.planDuration)
            / static_cast<double>(m_referenceDuration) * 100.0;
    }
    return figures;
}
