#ifndef ROASTLOGWRITER_H
#define ROASTLOGWRITER_H

#include <QByteArray>
#include <QList>

class Batch;

// Writes a batch as a roast-log document: the column declarations, then one
// tuple per whole second and per note between whole seconds, on
// untranslated times. The document is built in one pass into a buffer made
// large enough at once, each column's markup composed once and each value
// found walking its column forward.
class RoastLogWriter
{
public:
    explicit RoastLogWriter(const Batch& batch);

    QByteArray write() const;

private:
    struct Column;
    class Output;

    QList<Column> declare(QByteArray& document) const;
    // The most a tuple's markup and numbers take, notes aside.
    static qsizetype tupleRoom(const QList<Column>& columns);
    static void writeTuple(Output& out, QList<Column>& columns, qsizetype room, qint64 time,
                           qint64 end);
    static QByteArray noteText(Column& column, qint64 time);

    const Batch& m_batch;
};

#endif
