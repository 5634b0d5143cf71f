/*
 * Keeps a batch's notes in the order they arrive and finds them by time or text. The binary search
 * in value relies on ascending times, which input does not enforce, so callers have to deliver
 * notes in order. During an import input only stores, and the end of the import triggers one
 * announcement.
 */
#include "batch/NoteColumn.h"

NoteColumn::NoteColumn(const QString& name)
    : BatchColumn(name)
{
    connect(this, &BatchColumn::importingChanged, this, &NoteColumn::importStateChanged);
}

QVariant NoteColumn::value(qint64 time) const
{
    qsizetype low = 0;
    qsizetype high = m_notes.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (m_notes.at(middle).time < time) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < m_notes.size() && m_notes.at(low).time == time) {
        return m_notes.at(low).text;
    }
    return QVariant();
}

qint64 NoteColumn::maxTime() const
{
    return m_notes.isEmpty() ? 0 : m_notes.constLast().time;
}

QList<Note> NoteColumn::notes() const
{
    return m_notes;
}

SeriesType NoteColumn::type() const
{
    return Series_Annotation;
}

// Gives the time of the first note at or after the given time with exactly this text, or -1 when
// there is none.
qint64 NoteColumn::findNote(const QString& text, qint64 time) const
{
    for (const Note& note : m_notes) {
        if (note.time >= time && note.text == text) {
            return note.time;
        }
    }
    return -1;
}

void NoteColumn::clear()
{
    m_notes.clear();
    markRevised();
    emit maxTimeChanged(0);
    emit notesChanged(m_notes);
}

void NoteColumn::input(Note n)
{
    if (!m_notes.isEmpty() && m_notes.constLast().time == n.time) {
        m_notes.removeLast();
    }
    m_notes.append(n);
    markRevised();
    if (importing()) {
        return;
    }
    emit maxTimeChanged(n.time);
    emit notesChanged(m_notes);
    emit newTimeWithIndex(n.time, columnIndex());
    emit noteReceived(n);
}

// Imported notes are announced as a whole, without newTimeWithIndex or noteReceived for each.
void NoteColumn::importStateChanged(bool state)
{
    if (!state) {
        emit maxTimeChanged(maxTime());
        emit notesChanged(m_notes);
    }
}
