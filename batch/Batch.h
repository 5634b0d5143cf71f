#ifndef BATCH_H
#define BATCH_H

#include "batch/RoastLogOutcome.h"
#include "batch/SeriesType.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class BatchColumn;
class QIODevice;

// The recorded data of one roast: named columns keyed by untranslated
// milliseconds since the batch start, and a translation offset that shifts
// the whole batch for comparison with another one. Times handed to and
// announced by the batch are translated unless a method says otherwise.
//
// A batch does not own the columns added to it. The columns that loading a
// roast log creates are children of the batch; when a later load removes
// them they stay alive, emptied, until the batch itself goes, so a view or
// timer that still holds one never reads freed memory.
class Batch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong maxTime READ maxTime NOTIFY maxTimeChanged)
    Q_PROPERTY(QList<qint64> noteTimes READ noteTimes NOTIFY noteTimesChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)

public:
    Batch();

    void addColumn(BatchColumn* column);
    int columns() const;
    BatchColumn* getColumn(int index) const;
    BatchColumn* getColumn(const QString& name) const;
    QString columnName(int index) const;
    SeriesType columnType(int index) const;
    QColor color(int index) const;
    void setColor(const QColor& color, int index);

    QVariant value(qint64 time, int index) const;
    QVariant untranslatedValue(qint64 time, int index) const;
    qint64 maxTime() const;
    qint64 untranslatedMaxTime() const;
    QList<qint64> noteTimes() const;
    QList<qint64> untranslatedNoteTimes() const;
    qint64 offset() const;

    // The roast-log document of the batch as it is now.
    QByteArray serialize() const;

signals:
    void maxTimeChanged(qlonglong time);
    void untranslatedMaxTimeChanged(qlonglong time);
    void noteTimesChanged(QList<qint64> times);
    void columnsChanged(int count);
    void newTimeWithIndex(qlonglong time, int index);
    void batchLoaded();
    void cleared();

public slots:
    void clear();
    void translate(qlonglong offset);
    void refreshNotes();
    void updateMaxTime();
    void receiveNewTimeWithIndex(qlonglong time, int index);
    // Replaces columns and data by those of a roast log read from d (opened
    // for reading by the caller) and tells how much of it was read; without
    // a device the batch is left with no columns.
    RoastLogOutcome loadBatch(QIODevice* d = nullptr);

private:
    bool contains(int index) const;
    qint64 largestColumnTime() const;

    QList<BatchColumn*> m_columns;
    QList<qint64> m_noteTimes;
    qint64 m_offset = 0;
};

#endif
