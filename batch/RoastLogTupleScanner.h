#ifndef ROASTLOGTUPLESCANNER_H
#define ROASTLOGTUPLESCANNER_H

#include "batch/Measurement.h"
#include "batch/Note.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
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
    // end of the document; `series` are the value columns by name; notes
    // beyond the first notesAllowed are counted, not kept.
    RoastLogTupleScanner(QByteArrayView tuples, const QHash<QString, ValueColumn*>& series,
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
    Series* seriesNamed(QByteArrayView name);

    const char* m_at;
    const char* m_end;
    QList<Series> m_series;
    qsizetype m_lastSeries = -1;
    QList<Note> m_notes;
    int m_notesAllowed = 0;
    int m_notesLeftOut = 0;
    qint64 m_current = 0;
    QByteArray m_scratch;
};

#endif
