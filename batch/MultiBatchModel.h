#ifndef MULTIBATCHMODEL_H
#define MULTIBATCHMODEL_H

#include "batch/BatchChangeTracker.h"
#include "batch/TemperatureUnit.h"

#include <QAbstractItemModel>
#include <QList>

#include <utility>

class Batch;

// Several batches side by side as one table: a time column, then the columns
// of each batch. Rows lie on a fixed time grid on the first batch's own axis,
// plus one row per note and per batch end.
//
// A new reading only moves the end of the table, so the rows are compared
// with the previous ones and only the difference is announced (inserted or
// removed rows, changed cells); views keep their place and repaint only the
// cells that changed instead of re-reading everything for each of the many
// readings of a tick.
class MultiBatchModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    MultiBatchModel();

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void addBatch(Batch* batch);
    QList<Batch*> batches() const { return m_batches; }
    qint64 resolution() const { return m_resolution; }
    // A resolution of zero or less would make the grid endless; it is ignored.
    void setResolution(qint64 ms);
    int lastRowUpdated() const { return m_lastUpdatedRow; }
    qint64 timeForRow(int row) const;
    int rowForTime(qint64 time) const;
    TemperatureUnit displayUnit() const { return m_displayUnit; }

signals:
    void rowUpdate(int row);
    void dataUpdate();
    void columnsChanged();

public slots:
    void handleMaxTimeChange(qlonglong time);
    void handleNoteTimesChange(const QList<qint64>& times);
    void handleColumnsChange(int columns);
    void handleNewTimeWithIndex(qlonglong time, int index);
    // Rebuilds the rows and announces how they changed.
    void updateTimes();
    void setDisplayUnit(TemperatureUnit unit);

private:
    // What the rows are made from: the start, the resolution and the
    // candidate times (notes and batch ends), all on the table's axis.
    struct RowSource
    {
        qint64 start = 0;
        qint64 resolution = 0;
        QList<qint64> candidates;
        // Each batch's end on the table's axis, in batch order.
        QList<qint64> ends;
        bool operator==(const RowSource& other) const
        {
            return start == other.start && resolution == other.resolution
                && candidates == other.candidates;
        }
    };

    RowSource rowSource() const;
    // False when the rows are certainly built from what the batches hold,
    // which spares collecting the candidates for most readings of a tick.
    bool rowSourceMayDiffer() const;
    static QList<qint64> buildRows(const RowSource& source);
    // Rebuilds the rows without announcing anything; for use inside a reset.
    void rebuildRows();
    // Returns the rows that exist before and after but whose times changed.
    std::pair<int, int> applyRows(const QList<qint64>& rows);
    // Tells the views which cells changed since they were last told.
    void announceChanges(std::pair<int, int> retimedRows);
    QString timeText(qint64 time) const;

    QList<qint64> m_times;
    QList<Batch*> m_batches;
    qint64 m_resolution = 30000;
    int m_lastUpdatedRow = 0;
    TemperatureUnit m_displayUnit = TemperatureUnit::Fahrenheit;
    RowSource m_source;
    BatchChangeTracker m_changes;
};

#endif
