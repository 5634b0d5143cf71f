#ifndef ROASTLOGTUPLESCANNER_H
#define ROASTLOGTUPLESCANNER_H

#include "batch/Measurement.h"
#include "batch/Note.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstring>

class QXmlStreamReader;
class ValueColumn;

// Reads the tuples of a roast log in the form its writer gives them straight
// from the bytes, without a general XML reader's tokens and strings. It
// takes only what it can read exactly as the general reader would; at
// anything else (other markup, a fault, a time out of order) it gives up,
// having changed nothing, and the general reader reads the tuples instead.
class RoastLogTupleScanner
{
public:
    // Where the tuples begin in the document's bytes when the general
    // reader stands at the roast element's start tag, with nothing before
    // it that the scanner would have to know of; -1 otherwise.
    static qsizetype tuplesStart(const QXmlStreamReader& xml, QByteArrayView document);

    // `tuples` runs from just after the roast element's start tag to the
    // end of the document; `columns` are the value columns in declaration
    // order; notes beyond the first notesAllowed are counted, not kept.
    RoastLogTupleScanner(QByteArrayView tuples, const QList<ValueColumn*>& columns,
                         int notesAllowed);

    // True when the tuples were read to the end of the document.
    bool scan();

    // What a successful scan read, for the reader to store.
    struct Series
    {
        ValueColumn* column = nullptr;
        QByteArray name;
        QList<Measurement> values;
        bool relative = false;
        // The entry of m_names for the name.
        qsizetype named = 0;
    };
    QList<Series>& series() { return m_series; }
    QList<Note>& notes() { return m_notes; }
    int notesLeftOut() const { return m_notesLeftOut; }
    qint64 lastTime() const { return m_current; }

private:
    bool scanTuple();
    bool scanValue(bool control);
    bool scanNote();
    // Reads text up to the next '<' into a view, decoding references into
    // m_scratch where there are any; false at what the general reader
    // would read otherwise.
    bool text(QByteArrayView& content);
    bool attribute(QByteArrayView& value);
    template<size_t N>
    bool expect(const char (&markup)[N])
    {
        constexpr size_t length = N - 1;
        if (size_t(m_end - m_at) < length || std::memcmp(m_at, markup, length) != 0)
            return false;
        m_at += length;
        return true;
    }
    void skipSpace();
    // The series a value element of the name feeds, as the general reader
    // picks it; null for a name not declared.
    Series* seriesNamed(QByteArrayView name);

    // The series that share one name, in declaration order, and how many
    // elements of the name the current tuple has had.
    struct Name
    {
        QByteArray name;
        QList<qsizetype> series;
        int seen = 0;
        qint64 tuple = -1;
    };

    const char* m_at;
    const char* m_end;
    QList<Series> m_series;
    QList<Name> m_names;
    // The series after the one last fed: in the writer's form, the next
    // element's.
    qsizetype m_next = 0;
    qint64 m_tuple = 0;
    QList<Note> m_notes;
    int m_notesAllowed = 0;
    int m_notesLeftOut = 0;
    qint64 m_current = 0;
    QByteArray m_scratch;
};

#endif
