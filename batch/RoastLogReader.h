#ifndef ROASTLOGREADER_H
#define ROASTLOGREADER_H

#include "batch/RoastLogOutcome.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

class Batch;
class NoteColumn;
class QIODevice;
class QXmlStreamReader;
class ValueColumn;

// Reads a roast-log document, current or version-less, into new columns of
// a batch that has no columns. What was read before a fault in the document
// stays; every fault and whatever the limits below leave out is logged and
// told in the outcome.
class RoastLogReader
{
    Q_DECLARE_TR_FUNCTIONS(RoastLogReader)

public:
    explicit RoastLogReader(Batch* batch);

    // True when the document was read to its end.
    bool read(QIODevice* device);
    const RoastLogOutcome& outcome() const;

    // Limits that keep a hostile document from making the batch, and every
    // view that follows it, unboundedly large or slow; no roast comes near
    // them. A larger document is not read at all; the markup within one is
    // bounded by RoastLogBounds.
    static constexpr qint64 maximumDocumentBytes = 64LL * 1024 * 1024;
    static constexpr int maximumColumns = 128;
    static constexpr int maximumNotes = 100000;
    static constexpr qint64 maximumTime = 24LL * 60 * 60 * 1000;
    // A longer note is cut to this many characters (UTF-16 units) as it is
    // read, as a series name is (RoastLogBounds), so that every view that
    // shows one stays quick.
    static constexpr int maximumNoteCharacters = 1000;

    // Reads "minutes:seconds.milliseconds" as written by the writer; -1 when
    // the text is not in that form or lies beyond maximumTime.
    static qint64 parseTime(QStringView text);

    // Reads a value text as QString::toDouble does, with what is not a
    // finite number read as 0.
    static double parseValue(const QString& text);

private:
    bool readDocument(QXmlStreamReader& xml, QByteArrayView document);
    bool readDeclarations(QXmlStreamReader& xml);
    bool readTuples(QXmlStreamReader& xml);
    // Reads the tuples straight from the document's bytes where they are in
    // the writer's form; false, having read nothing, where they are not.
    bool scanTuples(const QXmlStreamReader& xml, QByteArrayView document);
    void declare(QStringView declaredName, bool control);
    // The column a value element of the series name feeds: the n-th
    // element of a name within a tuple feeds the n-th column of that name,
    // and any further ones the last; null for a name not declared.
    ValueColumn* seriesColumn(const QString& name);
    void tellLeftOut();
    // Logs why something of the document is not read and keeps it in the
    // outcome.
    void fault(const QString& reason);
    // True, having told the fault, when the XML reader has stopped at one.
    bool stopsAtError(const QXmlStreamReader& xml);

    // The value columns that share one name, in declaration order, and how
    // many elements of the name the current tuple has had.
    struct Series
    {
        QList<ValueColumn*> columns;
        int seen = 0;
        qint64 tuple = -1;
    };

    Batch* m_batch;
    RoastLogOutcome m_outcome;
    // The document was cut where it went past a bound, so the XML reader
    // meets an early end there that is no fault of its own.
    bool m_cut = false;
    NoteColumn* m_notes = nullptr;
    // Declaration order.
    QList<ValueColumn*> m_columns;
    QHash<QString, Series> m_series;
    qint64 m_tuple = 0;
    int m_declared = 0;
    int m_columnsLeftOut = 0;
    int m_notesRead = 0;
    int m_notesLeftOut = 0;
    int m_namesCut = 0;
    int m_notesCut = 0;
};

#endif
