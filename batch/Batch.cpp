#include "batch/Batch.h"

#include "batch/BatchColumn.h"
#include "batch/RoastLogReader.h"
#include "batch/RoastLogWriter.h"

#include <algorithm>

Batch::Batch() = default;

void Batch::addColumn(BatchColumn* column)
{
    connect(column, &BatchColumn::maxTimeChanged, this, &Batch::updateMaxTime);
    connect(column, &BatchColumn::notesChanged, this, &Batch::refreshNotes);
    connect(column, &BatchColumn::newTimeWithIndex, this, &Batch::receiveNewTimeWithIndex);
    m_columns.append(column);
    // Columns are only appended or dropped all together, so this index stays the column's position
    // while it is listed.
    column->setColumnIndex(int(m_columns.size()) - 1);
    refreshNotes();
    emit columnsChanged(int(m_columns.size()));
    updateMaxTime();
}

int Batch::columns() const
{
    return int(m_columns.size());
}

bool Batch::contains(int index) const
{
    return index >= 0 && index < m_columns.size();
}

BatchColumn* Batch::getColumn(int index) const
{
    return contains(index) ? m_columns.at(index) : nullptr;
}

// The first match wins when columns share a name; without a match the result is null.
BatchColumn* Batch::getColumn(const QString& name) const
{
    for (BatchColumn* column : m_columns) {
        if (column->name() == name) {
            return column;
        }
    }
    return nullptr;
}

QString Batch::columnName(int index) const
{
    return contains(index) ? m_columns.at(index)->name() : QString();
}

SeriesType Batch::columnType(int index) const
{
    return contains(index) ? m_columns.at(index)->type() : Series_None;
}

QColor Batch::color(int index) const
{
    return contains(index) ? m_columns.at(index)->color() : QColor(QStringLiteral("black"));
}

void Batch::setColor(const QColor& color, int index)
{
    if (contains(index)) {
        m_columns.at(index)->setColor(color);
    }
}

// With offset 5000 and a longest column ending at 60000, times from 5000 to 65000 are accepted,
// and 7000 reads the column at 2000. The limit is the longest column's, so a shorter column may be
// asked beyond its own end.
QVariant Batch::value(qint64 time, int index) const
{
    if (!contains(index) || time < m_offset || time > maxTime()) {
        return QVariant();
    }
    return m_columns.at(index)->value(time - m_offset);
}

QVariant Batch::untranslatedValue(qint64 time, int index) const
{
    if (!contains(index) || time < 0 || time > untranslatedMaxTime()) {
        return QVariant();
    }
    return m_columns.at(index)->value(time);
}

qint64 Batch::largestColumnTime() const
{
    // Starting at 0 makes a batch without columns or readings end at 0, or at the offset when
    // translated.
    qint64 largest = 0;
    for (const BatchColumn* column : m_columns) {
        largest = std::max(largest, column->maxTime());
    }
    return largest;
}

qint64 Batch::maxTime() const
{
    return largestColumnTime() + m_offset;
}

qint64 Batch::untranslatedMaxTime() const
{
    return largestColumnTime();
}

QList<qint64> Batch::noteTimes() const
{
    return m_noteTimes;
}

QList<qint64> Batch::untranslatedNoteTimes() const
{
    QList<qint64> times;
    for (const BatchColumn* column : m_columns) {
        const QList<Note> notes = column->notes();
        for (const Note& note : notes) {
            times.append(note.time);
        }
    }
    // std::unique drops only equal neighbours, so the sort must come first. Notes at 1000 and 3000
    // in one column and at 3000 and 7000 in another give 1000, 3000, 7000.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

qint64 Batch::offset() const
{
    return m_offset;
}

QByteArray Batch::serialize() const
{
    return RoastLogWriter(*this).write();
}

void Batch::clear()
{
    for (BatchColumn* column : std::as_const(m_columns)) {
        column->clear();
    }
    updateMaxTime();
    emit batchLoaded();
    emit cleared();
}

// The offset replaces the former one and is not added to it: 2000 followed by 3000 leaves 3000.
// Column data is untouched; only ends and note times are announced anew.
void Batch::translate(qlonglong offset)
{
    if (offset == m_offset) {
        return;
    }
    m_offset = offset;
    emit maxTimeChanged(maxTime());
    emit untranslatedMaxTimeChanged(untranslatedMaxTime());
    refreshNotes();
}

void Batch::refreshNotes()
{
    // Shifting every time by the same offset keeps them sorted and distinct.
    m_noteTimes = untranslatedNoteTimes();
    for (qint64& time : m_noteTimes) {
        time += m_offset;
    }
    emit noteTimesChanged(m_noteTimes);
    updateMaxTime();
}

void Batch::updateMaxTime()
{
    emit maxTimeChanged(maxTime());
    emit untranslatedMaxTimeChanged(untranslatedMaxTime());
}

// Passes on a column's new reading with its time translated and its column index unchanged.
void Batch::receiveNewTimeWithIndex(qlonglong time, int index)
{
    emit newTimeWithIndex(time + m_offset, index);
}

RoastLogOutcome Batch::loadBatch(QIODevice* d)
{
    clear();
    // Removed columns keep their connections, as their creators may still
    // feed them; those the reader made stay children of this batch.
    const bool hadColumns = !m_columns.isEmpty();
    m_columns.clear();
    if (hadColumns) {
        emit columnsChanged(0);
    }
    if (!d) {
        return RoastLogOutcome();
    }
    RoastLogReader reader(this);
    if (reader.read(d)) {
        emit batchLoaded();
    }
    return reader.outcome();
}
