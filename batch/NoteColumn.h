#ifndef NOTECOLUMN_H
#define NOTECOLUMN_H

#include "batch/BatchColumn.h"

// Text notes of a batch, ascending in time. A note replaces the previous
// one only when both fall on the same millisecond.
class NoteColumn : public BatchColumn
{
    Q_OBJECT

public:
    explicit NoteColumn(const QString& name);

    QVariant value(qint64 time) const override;
    qint64 maxTime() const override;
    QList<Note> notes() const override;
    SeriesType type() const override;

    qint64 findNote(const QString& text, qint64 time) const;

signals:
    void noteReceived(Note n);

public slots:
    void clear() override;
    void input(Note n);
    void importStateChanged(bool state);

private:
    QList<Note> m_notes;
};

#endif
