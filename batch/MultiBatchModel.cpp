#include "batch/MultiBatchModel.h"

#include "batch/Batch.h"
#include "batch/BatchColumn.h"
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
        const qint64 batchTime = batch == m_batches.first()
                                     ? time
                                     : time + firstOffset - batch->offset();
        const QVariant value = batch->untranslatedValue(batchTime, position);
        if (m_displayUnit != TemperatureUnit::Celsius || value.isNull())
            return value;
        constexpr double fiveNinths = 5.0 / 9.0;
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

void MultiBatchModel::addBatch(Batch* batch)
{
    connect(batch, &Batch::maxTimeChanged, this, &MultiBatchModel::handleMaxTimeChange);
    connect(batch, &Batch::noteTimesChanged, this, &MultiBatchModel::handleNoteTimesChange);
    connect(batch, &Batch::columnsChanged, this, &MultiBatchModel::handleColumnsChange);
    connect(batch, &Batch::newTimeWithIndex, this, &MultiBatchModel::handleNewTimeWithIndex);
    beginResetModel();
    m_batches.append(batch);
    rebuildRows();
    rememberBatches();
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
    rememberBatches();
    endResetModel();
}

qint64 MultiBatchModel::timeForRow(int row) const
{
    if (m_times.isEmpty())
        return 0;
    return m_times.at(std::clamp(row, 0, int(m_times.size()) - 1));
}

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
    m_notesChanged = true;
    updateTimes();
}

void MultiBatchModel::handleColumnsChange(int)
{
    beginResetModel();
    rebuildRows();
    rememberBatches();
    endResetModel();
    emit dataUpdate();
    emit columnsChanged();
}

void MultiBatchModel::handleNewTimeWithIndex(qlonglong time, int)
{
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
    rememberBatches();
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
    announceChanges(retimed);
}

bool MultiBatchModel::rowSourceMayDiffer() const
{
    // Note times reach the candidates only through noteTimesChanged.
    if (m_notesChanged || m_batches.isEmpty() || m_source.resolution != m_resolution
        || m_source.ends.size() != m_batches.size())
        return true;
    const qint64 firstOffset = m_batches.first()->offset();
    if (m_source.start != -firstOffset)
        return true;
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
    while (suffix < shorter - prefix
           && m_times.at(oldCount - 1 - suffix) == rows.at(newCount - 1 - suffix))
        ++suffix;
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
    return {int(prefix), int(prefix + replaced) - 1};
}

void MultiBatchModel::announceChanges(std::pair<int, int> retimedRows)
{
    if (m_batches.isEmpty() || m_times.isEmpty()) {
        rememberBatches();
        return;
    }
    const int lastColumn = columnCount() - 1;
    if (retimedRows.first <= retimedRows.second)
        announceCells(retimedRows.first, retimedRows.second, 0, lastColumn);

    // The highlight follows the newest live reading.
    const qint64 end = m_batches.first()->untranslatedMaxTime();
    if (end != m_announcedEnd) {
        announceRowAt(m_announcedEnd);
        announceRowAt(end);
        m_announcedEnd = end;
    }

    int firstColumn = 1;
    for (int i = 0; i < m_batches.size(); ++i) {
        if (i >= m_announced.size()) {
            announceCells(0, rowCount() - 1, 0, lastColumn);
            break;
        }
        announceBatch(i, firstColumn);
        firstColumn += m_batches.at(i)->columns();
    }
    m_notesChanged = false;
}

void MultiBatchModel::announceBatch(int batchIndex, int firstColumn)
{
    const Batch* batch = m_batches.at(batchIndex);
    BatchState& announced = m_announced[batchIndex];
    const int count = batch->columns();
    // Columns added or removed: the model reset that follows covers them.
    if (announced.columns.size() != count)
        return;
    const int lastRow = rowCount() - 1;
    if (announced.offset != batch->offset()) {
        // The first batch's offset moves the table's axis under every batch.
        if (batchIndex == 0)
            announceCells(0, lastRow, 0, columnCount() - 1);
        else if (count > 0)
            announceCells(0, lastRow, firstColumn, firstColumn + count - 1);
        announced.offset = batch->offset();
        for (int c = 0; c < count; ++c)
            announced.columns[c] = columnState(batch->getColumn(c), announced.columns.at(c));
        return;
    }

    // A batch time t shows in the row of table time t + shift.
    const qint64 shift = batchIndex == 0 ? 0 : batch->offset() - m_batches.first()->offset();
    for (int c = 0; c < count; ++c) {
        const BatchColumn* column = batch->getColumn(c);
        const ColumnState was = announced.columns.at(c);
        const ColumnState now = columnState(column, was);
        announced.columns[c] = now;
        const bool notes = m_notesChanged && column->type() == Series_Annotation;
        if (notes || now.disordered || now.empty != was.empty || now.end < was.end) {
            announceCells(0, lastRow, firstColumn + c, firstColumn + c);
        } else if (now.end > was.end) {
            // Appending changes the values from the previous end on: the
            // interpolation towards the new reading and the reading itself.
            const auto [from, to] = rowsBetween(was.end + shift, now.end + shift);
            if (from <= to)
                announceCells(from, to, firstColumn + c, firstColumn + c);
        }
    }
}

void MultiBatchModel::announceCells(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn));
}

void MultiBatchModel::announceRowAt(qint64 time)
{
    const int row = rowForTime(time);
    if (m_times.at(row) == time)
        announceCells(row, row, 0, columnCount() - 1);
}

std::pair<int, int> MultiBatchModel::rowsBetween(qint64 from, qint64 to) const
{
    const auto first = std::lower_bound(m_times.cbegin(), m_times.cend(), from);
    const auto last = std::upper_bound(first, m_times.cend(), to);
    return {int(first - m_times.cbegin()), int(last - m_times.cbegin()) - 1};
}

MultiBatchModel::ColumnState MultiBatchModel::columnState(const BatchColumn* column,
                                                          const ColumnState& previous)
{
    ColumnState state;
    state.end = column->maxTime();
    state.empty = state.end == 0 && !column->value(0).isValid();
    // Once out of order, a column stays so until it is emptied.
    state.disordered = !state.empty
                       && (previous.disordered || (!previous.empty && state.end < previous.end));
    return state;
}

void MultiBatchModel::rememberBatches()
{
    // A column out of order stays so across resets; nothing else carries over.
    QList<BatchState> announced;
    for (int i = 0; i < m_batches.size(); ++i) {
        const Batch* batch = m_batches.at(i);
        BatchState state;
        state.offset = batch->offset();
        for (int c = 0; c < batch->columns(); ++c) {
            ColumnState previous;
            if (i < m_announced.size() && c < m_announced.at(i).columns.size())
                previous.disordered = m_announced.at(i).columns.at(c).disordered;
            state.columns.append(columnState(batch->getColumn(c), previous));
        }
        announced.append(state);
    }
    m_announced = announced;
    m_announcedEnd = m_batches.isEmpty() ? 0 : m_batches.first()->untranslatedMaxTime();
    m_notesChanged = false;
}

MultiBatchModel::RowSource MultiBatchModel::rowSource() const
{
    RowSource source;
    source.resolution = m_resolution;
    if (m_batches.isEmpty())
        return source;
    const qint64 firstOffset = m_batches.first()->offset();
    source.start = -firstOffset;
    for (const Batch* batch : m_batches) {
        for (qint64 note : batch->noteTimes())
            source.candidates.append(note - firstOffset);
        source.ends.append(batch == m_batches.first() ? batch->untranslatedMaxTime()
                                                      : batch->maxTime() - firstOffset);
        source.candidates.append(source.ends.last());
    }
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
    if (start < 0 && start % step != 0)
        rows.append(start);
    qint64 grid = step * (start / step);
    qsizetype next = candidates.first() == start ? 1 : 0;
    qint64 lastGrid = grid;
    while (grid <= last) {
        for (; next < candidates.size() && candidates.at(next) < grid; ++next) {
            if (candidates.at(next) % step != 0)
                rows.append(candidates.at(next));
        }
        rows.append(grid);
        lastGrid = grid;
        grid += step;
    }
    for (; next < candidates.size(); ++next) {
        if (candidates.at(next) != lastGrid)
            rows.append(candidates.at(next));
    }
    return rows;
}

void MultiBatchModel::rebuildRows()
{
    m_source = rowSource();
    m_times = buildRows(m_source);
}

QString MultiBatchModel::timeText(qint64 time) const
{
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
