/*
 * Lays batches out on the first batch's time axis and turns their change signals into row and cell
 * updates for views. Most signals lead to updateTimes, which gathers the start, note times and
 * batch ends, builds new rows when these differ from the last ones, merges them into m_times and
 * then announces changed cells. Changes of columns, resolution or unit reset the whole model
 * instead. Reading a cell takes the row's time from m_times, finds the batch owning the column and
 * shifts the time onto that batch's own axis.
 */
#include "batch/MultiBatchModel.h"

#include "batch/Batch.h"
#include "batch/SeriesType.h"

#include <QBrush>

#include <algorithm>

MultiBatchModel::MultiBatchModel()
    : QAbstractItemModel(nullptr)
{
}

QModelIndex MultiBatchModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex MultiBatchModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int MultiBatchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_times.size());
}

int MultiBatchModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    int count = 1;
    for (const Batch* batch : m_batches)
        count += batch->columns();
    return count;
}

QVariant MultiBatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const qint64 time = m_times.at(index.row());

    if (role == Qt::BackgroundRole) {
        if (!m_batches.isEmpty() && time == m_batches.first()->untranslatedMaxTime())
            return QBrush(Qt::yellow);
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0)
        return timeText(time);

    const qint64 firstOffset = m_batches.first()->offset();
    int position = index.column() - 1;
    for (const Batch* batch : m_batches) {
        if (position >= batch->columns()) {
            position -= batch->columns();
            continue;
        }
        // Row times are on the first batch's untranslated axis; adding its offset and subtracting
        // the other batch's gives the time to read there. With offsets 60000 and 20000, row time
        // 30000 is read at 70000.
        const qint64 batchTime =
            batch == m_batches.first() ? time : time + firstOffset - batch->offset();
        const QVariant value = batch->untranslatedValue(batchTime, position);
        if (m_displayUnit != TemperatureUnit::Celsius || value.isNull())
            return value;
        constexpr double fiveNinths = 5.0 / 9.0;
        // A relative temperature is a difference, so it is scaled without the shift by 32: a
        // temperature of 212 becomes 100, a difference of 18 becomes 10.
        switch (batch->columnType(position)) {
        case Series_Temperature:
            return (value.toDouble() - 32.0) * fiveNinths;
        case Series_RelativeTemperature:
            return value.toDouble() * fiveNinths;
        default:
            return value;
        }
    }
    return QVariant();
}

QVariant MultiBatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (section == 0)
        return tr("Time");
    int position = section - 1;
    for (const Batch* batch : m_batches) {
        if (position < batch->columns())
            return batch->columnName(position);
        position -= batch->columns();
    }
    return QVariant();
}

Qt::ItemFlags MultiBatchModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

// The model keeps the pointer without taking ownership, so the batch must not be null and has to
// outlive its use here.
void MultiBatchModel::addBatch(Batch* batch)
{
    connect(batch, &Batch::maxTimeChanged, this, &MultiBatchModel::handleMaxTimeChange);
    connect(batch, &Batch::noteTimesChanged, this, &MultiBatchModel::handleNoteTimesChange);
    connect(batch, &Batch::columnsChanged, this, &MultiBatchModel::handleColumnsChange);
    connect(batch, &Batch::newTimeWithIndex, this, &MultiBatchModel::handleNewTimeWithIndex);
    beginResetModel();
    m_batches.append(batch);
    rebuildRows();
    m_changes.remember(m_batches);
    endResetModel();
    emit dataUpdate();
    emit columnsChanged();
}

void MultiBatchModel::setResolution(qint64 ms)
{
    if (ms <= 0 || ms == m_resolution)
        return;
    beginResetModel();
    m_resolution = ms;
    rebuildRows();
    m_changes.remember(m_batches);
    endResetModel();
}

qint64 MultiBatchModel::timeForRow(int row) const
{
    if (m_times.isEmpty())
        return 0;
    // Rows outside the table count as its first or last row. The empty case has to be gone by now,
    // as the upper bound would be -1.
    return m_times.at(std::clamp(row, 0, int(m_times.size()) - 1));
}

// Gives the first row at or after the time, or the last row when the time lies past the end. With
// rows 0, 30000 and 45000, time 31000 gives row 2.
int MultiBatchModel::rowForTime(qint64 time) const
{
    if (m_times.isEmpty())
        return 0;
    const auto found = std::lower_bound(m_times.cbegin(), m_times.cend(), time);
    if (found == m_times.cend())
        return int(m_times.size()) - 1;
    return int(found - m_times.cbegin());
}

void MultiBatchModel::handleMaxTimeChange(qlonglong)
{
    updateTimes();
    emit dataUpdate();
}

void MultiBatchModel::handleNoteTimesChange(const QList<qint64>&)
{
    // A note between existing times moves no batch end, so without this mark rowSourceMayDiffer
    // would report no change and the note would get no row.
    m_changes.markNotesChanged();
    updateTimes();
}

void MultiBatchModel::handleColumnsChange(int)
{
    beginResetModel();
    rebuildRows();
    m_changes.remember(m_batches);
    endResetModel();
    emit dataUpdate();
    emit columnsChanged();
}

void MultiBatchModel::handleNewTimeWithIndex(qlonglong time, int)
{
    // The rows are updated first so that the reading's own row can be found. Views hear rowUpdate
    // only when the reading falls in another row than the last one, but dataUpdate each time.
    updateTimes();
    const qint64 offset = m_batches.isEmpty() ? 0 : m_batches.first()->offset();
    const int row = rowForTime(time - offset);
    if (row != m_lastUpdatedRow) {
        m_lastUpdatedRow = row;
        emit rowUpdate(row);
    }
    emit dataUpdate();
}

void MultiBatchModel::setDisplayUnit(TemperatureUnit unit)
{
    if (unit == m_displayUnit)
        return;
    beginResetModel();
    m_displayUnit = unit;
    m_changes.remember(m_batches);
    endResetModel();
}

void MultiBatchModel::updateTimes()
{
    std::pair<int, int> retimed{0, -1};
    if (rowSourceMayDiffer()) {
        RowSource source = rowSource();
        if (!(source == m_source)) {
            const QList<qint64> rows = buildRows(source);
            m_source = std::move(source);
            retimed = applyRows(rows);
        }
    }
    // This runs even when the rows stay as they are, because a value can change at an existing
    // time.
    announceChanges(retimed);
}

bool MultiBatchModel::rowSourceMayDiffer() const
{
    // Note times reach the candidates only through noteTimesChanged.
    if (m_changes.notesChanged() || m_batches.isEmpty() || m_source.resolution != m_resolution
        || m_source.ends.size() != m_batches.size())
        return true;
    const qint64 firstOffset = m_batches.first()->offset();
    if (m_source.start != -firstOffset)
        return true;
    // The ends have to be worked out exactly as in rowSource, or this test would miss changes or
    // see them where there are none.
    for (int i = 0; i < m_batches.size(); ++i) {
        const Batch* batch = m_batches.at(i);
        const qint64 end = i == 0 ? batch->untranslatedMaxTime() : batch->maxTime() - firstOffset;
        if (end != m_source.ends.at(i))
            return true;
    }
    return false;
}

std::pair<int, int> MultiBatchModel::applyRows(const QList<qint64>& rows)
{
    // Rows common to the start and to the end of both lists stay; of the
    // rows between, those that exist in both lists take their new times in
    // place, and the rest are inserted or removed after them, so that the
    // rows around every insertion or removal are unchanged.
    const qsizetype oldCount = m_times.size();
    const qsizetype newCount = rows.size();
    const qsizetype shorter = std::min(oldCount, newCount);
    qsizetype prefix = 0;
    while (prefix < shorter && m_times.at(prefix) == rows.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The limit keeps a row from being counted in both prefix and suffix, as would happen with two
    // equal lists.
    while (suffix < shorter - prefix
           && m_times.at(oldCount - 1 - suffix) == rows.at(newCount - 1 - suffix))
        ++suffix;
    // Going from 0, 30000, 45000 to 0, 30000, 60000, 61000 keeps two rows, retimes row 2 to 60000
    // and inserts 61000 as row 3.
    const qsizetype replaced = shorter - prefix - suffix;
    for (qsizetype i = prefix; i < prefix + replaced; ++i)
        m_times[i] = rows.at(i);
    const int at = int(prefix + replaced);
    if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), at, at + int(newCount - oldCount) - 1);
        m_times.insert(at, newCount - oldCount, 0);
        std::copy(rows.cbegin() + at, rows.cbegin() + at + (newCount - oldCount),
                  m_times.begin() + at);
        endInsertRows();
    } else if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), at, at + int(oldCount - newCount) - 1);
        m_times.remove(at, oldCount - newCount);
        endRemoveRows();
    }
    // When no row was retimed, the second number is one less than the first, which stands for an
    // empty range.
    return {int(prefix), int(prefix + replaced) - 1};
}

void MultiBatchModel::announceChanges(std::pair<int, int> retimedRows)
{
    const QList<BatchChangeTracker::Cells> changes =
        m_changes.takeChanges(m_batches, m_times, retimedRows);
    for (const BatchChangeTracker::Cells& cells : changes) {
        emit dataChanged(index(cells.firstRow, cells.firstColumn),
                         index(cells.lastRow, cells.lastColumn));
    }
}

MultiBatchModel::RowSource MultiBatchModel::rowSource() const
{
    RowSource source;
    source.resolution = m_resolution;
    if (m_batches.isEmpty())
        return source;
    const qint64 firstOffset = m_batches.first()->offset();
    // The table starts at translated time zero, which is the negated offset on the first batch's
    // own axis: an offset of 60000 starts it at -60000.
    source.start = -firstOffset;
    for (const Batch* batch : m_batches) {
        for (qint64 note : batch->noteTimes())
            source.candidates.append(note - firstOffset);
        source.ends.append(batch == m_batches.first() ? batch->untranslatedMaxTime()
                                                      : batch->maxTime() - firstOffset);
        source.candidates.append(source.ends.last());
    }
    // buildRows walks the candidates once alongside the grid and needs them ascending. Sorting
    // also brings equal times together, and std::unique drops only neighbours.
    std::sort(source.candidates.begin(), source.candidates.end());
    source.candidates.erase(std::unique(source.candidates.begin(), source.candidates.end()),
                            source.candidates.end());
    return source;
}

QList<qint64> MultiBatchModel::buildRows(const RowSource& source)
{
    QList<qint64> rows;
    const QList<qint64>& candidates = source.candidates;
    if (candidates.isEmpty())
        return rows;
    const qint64 start = source.start;
    const qint64 step = source.resolution;
    const qint64 last = candidates.last();
    if (last == start) {
        rows.append(start);
        return rows;
    }
    // Integer division cuts toward zero, so for a negative start this is the first grid time at or
    // after it: start -45000 with step 30000 gives -30000, and the start gets a row of its own.
    qint64 grid = step * (start / step);
    // The rows are rebuilt for many readings while a profile loads, so they
    // are written into room made once for every grid time and candidate.
    const qsizetype gridRows = last >= grid ? qsizetype((last - grid) / step) + 1 : 0;
    rows.resize(gridRows + candidates.size() + 1);
    qint64* const first = rows.data();
    qint64* out = first;
    if (start < 0 && start % step != 0)
        *out++ = start;
    // Without this skip, a candidate equal to a negative start off the grid would be written
    // twice.
    const qint64* next = candidates.constData() + (candidates.first() == start ? 1 : 0);
    const qint64* const end = candidates.constData() + candidates.size();
    qint64 lastGrid = grid;
    // With start 0, step 30000 and candidates 45000 and 70000, this loop writes 0, 30000, 45000
    // and 60000, and the one after it adds 70000. Candidates on the grid are left to their grid
    // row, so they are not repeated.
    while (grid <= last) {
        for (; next != end && *next < grid; ++next) {
            if (*next % step != 0)
                *out++ = *next;
        }
        *out++ = grid;
        lastGrid = grid;
        grid += step;
    }
    for (; next != end; ++next) {
        if (*next != lastGrid)
            *out++ = *next;
    }
    rows.resize(out - first);
    return rows;
}

void MultiBatchModel::rebuildRows()
{
    m_source = rowSource();
    m_times = buildRows(m_source);
}

QString MultiBatchModel::timeText(qint64 time) const
{
    // The sign is taken off first because the remainder of a negative number is negative in C++. A
    // time of -90500 becomes -01:30.500, and minutes run on past 59 as there are no hours.
    const qint64 magnitude = time < 0 ? -time : time;
    const qint64 minutes = magnitude / 60000;
    const qint64 seconds = (magnitude / 1000) % 60;
    const qint64 milliseconds = magnitude % 1000;
    const QLatin1Char zero('0');
    QString text = milliseconds == 0
        ? QStringLiteral("%1:%2").arg(minutes, 2, 10, zero).arg(seconds, 2, 10, zero)
        : QStringLiteral("%1:%2.%3")
              .arg(minutes, 2, 10, zero)
              .arg(seconds, 2, 10, zero)
              .arg(milliseconds, 3, 10, zero);
    if (time < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}
