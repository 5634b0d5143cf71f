/*
 * Turns a batch into an XML document with a tuple for every full second up to the batch's end and
 * one more for each note time in between. write() has declare() put out the series declarations
 * and prepare a Column for each, holding its ready-made markup and its place in the data.
 * writeTuple() then copies these pieces and the formatted numbers into an Output, which manages
 * the growing buffer. The columns keep their place from one tuple to the next, so tuples have to
 * be written in ascending time.
 */
#include "batch/RoastLogWriter.h"

#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "batch/ValueColumn.h"
#include "util/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {
// Milliseconds between two regular tuples.
const qint64 gridStep = 1000;

// XML 1.0 cannot carry most control characters, not even escaped; a note
// holding one would make the whole document unreadable from that point.
QString xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The two halves are tested together because the range check below refuses each one alone.
        // A surrogate without its partner is therefore dropped, like a control character.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe.append(c);
            safe.append(text.at(++i));
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF)
            || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed) {
            safe.append(c);
        }
    }
    return safe;
}

// The markup of a text or of an attribute value, as Qt's XML writer gives
// it. Parsers turn a literal carriage return into a line feed, and in an
// attribute every white space into a space; a character reference keeps
// them.
QByteArray markup(const QString& text, bool attribute)
{
    QString escaped;
    escaped.reserve(text.size());
    // Each source character is looked at once, so the ampersands of the references put in are not
    // escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\r':
            escaped += QLatin1String("&#13;");
            break;
        case '\t':
            escaped += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        case '\n':
            escaped += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        default:
            escaped += c;
        }
    }
    return escaped.toUtf8();
}
} // namespace

// The document being written, with room made ahead, so that writing a
// piece is a copy into the buffer.
class RoastLogWriter::Output
{
public:
    explicit Output(QByteArray& document)
        : m_document(document)
        , m_used(document.size())
    {
    }

    // Room for `bytes` more; grows by half again at least.
    char* room(qsizetype bytes)
    {
        // The document's size runs ahead of the text in it, which ends at m_used. With size 1000,
        // 900 used and 200 wanted, it grows to 1500. Growing may move the buffer, so a pointer
        // from an earlier call must not be used after this one.
        if (m_document.size() - m_used < bytes)
            m_document.resize(std::max(m_used + bytes, m_document.size() + m_document.size() / 2));
        return m_document.data() + m_used;
    }
    // Takes the position just past the last byte written, which has to lie in the buffer that the
    // latest room() returned.
    void wrote(const char* end) { m_used = end - m_document.constData(); }
    void append(const QByteArray& bytes)
    {
        char* const at = room(bytes.size());
        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        m_used += bytes.size();
    }
    // Cuts off the room not used. Until then the document ends in bytes that are not part of the
    // text.
    void finish() { m_document.truncate(m_used); }

private:
    QByteArray& m_document;
    qsizetype m_used;
};

// One column as the tuples write it: the markup around each of its values,
// and a walk through its values or notes in the tuples' time order.
struct RoastLogWriter::Column
{
    SeriesType type = Series_None;
    const BatchColumn* column = nullptr;
    QByteArray open;
    QByteArray close;
    // Empty when the column is not a ValueColumn; writeTuple() then asks the column itself for
    // each value.
    std::optional<ValueColumn::Walk> values;
    QList<Note> notes;
    bool notesInOrder = false;
    // Index of the first note not yet passed. It does not move back, so a time earlier than the
    // last one asked for would miss its note.
    qsizetype nextNote = 0;
};

namespace {
template<qsizetype N>
char* put(char* out, const char (&text)[N])
{
    // Copies without the terminating zero and without a bounds check: the caller must have got
    // enough from Output::room().
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

char* put(char* out, const QByteArray& bytes)
{
    std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    return out + bytes.size();
}
} // namespace

RoastLogWriter::RoastLogWriter(const Batch& batch)
    : m_batch(batch)
{
}

QByteArray RoastLogWriter::write() const
{
    // The reader takes a document type named other than plain "roastlog" as the sign that series
    // declarations follow.
    QByteArray document("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE roastlog3.0>\n"
                        "<roastlog>\n");
    QList<Column> columns = declare(document);
    document += "    <roast>\n";

    QList<qint64> offGrid = m_batch.untranslatedNoteTimes();
    // Times on the grid get their tuple from the loop below and would otherwise be written twice:
    // 3000 goes, 3250 stays.
    offGrid.removeIf([](qint64 time) { return time % gridStep == 0; });
    const qint64 end = m_batch.untranslatedMaxTime();

    // Room for every tuple at once: each is markup of known size and
    // numbers of bounded length, and notes come on top.
    const qsizetype perTuple = tupleRoom(columns);
    // An end of 4200 gives 5 regular tuples, 0 to 4000. A negative end counts as 0 here.
    const qsizetype tuples = qsizetype(std::max<qint64>(end, 0) / gridStep) + 1 + offGrid.size();
    document.reserve(document.size() + tuples * perTuple + 64);

    Output out(document);
    qsizetype next = 0;
    // Merges the two sequences of times, for which offGrid has to be ascending. With an end of
    // 2300 and notes at 1250 and 2300 the tuples are 0, 1000, 1250 and 2000, and the loop after
    // this one adds 2300.
    for (qint64 grid = 0; grid <= end; grid += gridStep) {
        while (next < offGrid.size() && offGrid.at(next) < grid) {
            writeTuple(out, columns, perTuple, offGrid.at(next++), end);
        }
        writeTuple(out, columns, perTuple, grid, end);
    }
    while (next < offGrid.size()) {
        writeTuple(out, columns, perTuple, offGrid.at(next++), end);
    }
    // Must come before the end tags are added, or they would land behind the unused room.
    out.finish();
    document += "    </roast>\n"
                "</roastlog>\n";
    return document;
}

QList<RoastLogWriter::Column> RoastLogWriter::declare(QByteArray& document) const
{
    QList<Column> columns;
    for (int index = 0; index < m_batch.columns(); ++index) {
        const SeriesType type = m_batch.columnType(index);
        if (type == Series_None) {
            continue;
        }
        // The same escaped name goes into the declaration and into each tuple element, so the
        // reader finds the series again by an equal name.
        const QByteArray name = markup(xmlSafe(m_batch.columnName(index)), true);
        // A relative temperature is declared like a plain one. The reader learns the difference
        // from the attribute on its tuple elements.
        const QByteArray declaration = type == Series_Control ? "controlseries"
            : type == Series_Annotation                       ? "noteseries"
                                                              : "tempseries";
        document += "    <" + declaration + " name=\"" + name + "\"/>\n";

        Column& column = columns.emplace_back();
        column.type = type;
        column.column = m_batch.getColumn(index);
        if (type == Series_Annotation) {
            column.open = "            <annotation series=\"" + name + "\">";
            column.close = "</annotation>\n";
            column.notes = column.column->notes();
            // Notes in ascending order, equal times included, can be followed with nextNote.
            // Otherwise noteText() looks each time up in the column.
            column.notesInOrder =
                std::is_sorted(column.notes.cbegin(), column.notes.cend(),
                               [](const Note& a, const Note& b) { return a.time < b.time; });
            continue;
        }
        const QByteArray element = type == Series_Control ? "control" : "temperature";
        column.open = "            <" + element + " series=\"" + name + "\""
            + (type == Series_RelativeTemperature ? " relative=\"true\"" : "") + ">";
        column.close = "</" + element + ">\n";
        if (const auto* values = qobject_cast<const ValueColumn*>(column.column)) {
            column.values.emplace(*values);
        }
    }
    return columns;
}

qsizetype RoastLogWriter::tupleRoom(const QList<Column>& columns)
{
    // An upper limit for one tuple without the text of its notes: the fixed markup, the time, and
    // for each column its markup and one number.
    qsizetype room = qsizetype(sizeof("        <tuple>\n            <time></time>\n"
                                      "        </tuple>\n"))
        + numberTextCapacity;
    for (const Column& column : columns) {
        room += column.open.size() + column.close.size() + numberTextCapacity;
    }
    return room;
}

void RoastLogWriter::writeTuple(Output& output, QList<Column>& columns, qsizetype room, qint64 time,
                                qint64 end)
{
    char* out = output.room(room);
    out = put(out, "        <tuple>\n            <time>");
    out = writeSerializedTime(out, time);
    out = put(out, "</time>\n");
    // Only times of the batch have values.
    const bool inBatch = time >= 0 && time <= end;
    for (Column& column : columns) {
        if (column.type == Series_Annotation) {
            const QByteArray text = inBatch ? noteText(column, time) : QByteArray();
            if (!text.isEmpty()) {
                // append() writes where the last wrote() ended, so the position is recorded first.
                // It may also move the buffer, so out is fetched anew, with room for a whole
                // tuple, which covers whatever is left of this one.
                output.wrote(out);
                output.append(column.open);
                output.append(text);
                output.append(column.close);
                out = output.room(room);
            }
            continue;
        }
        // The element is written even when there is no value. The reader passes over an empty one,
        // so the gap stays a gap and does not become 0.
        out = put(out, column.open);
        double value = 0.0;
        // A value that is not finite would not read back as a number.
        if (column.values) {
            if (inBatch && column.values->at(time, value) && std::isfinite(value)) {
                out = writeShortestDouble(out, value);
            }
        } else if (inBatch) {
            const QVariant found = column.column->value(time);
            if (found.isValid() && std::isfinite(found.toDouble())) {
                // The length of this text is not bounded by tupleRoom(), so it goes through
                // append(), which makes its own room.
                output.wrote(out);
                output.append(found.toString().toUtf8());
                out = output.room(room);
            }
        }
        out = put(out, column.close);
    }
    out = put(out, "        </tuple>\n");
    output.wrote(out);
}

QByteArray RoastLogWriter::noteText(Column& column, qint64 time)
{
    QString text;
    if (column.notesInOrder) {
        const QList<Note>& notes = column.notes;
        // With notes at 500 and 1250, the time 1000 moves on to the second note without a match,
        // and 1250 then finds it.
        while (column.nextNote < notes.size() && notes.at(column.nextNote).time < time) {
            ++column.nextNote;
        }
        if (column.nextNote < notes.size() && notes.at(column.nextNote).time == time) {
            text = notes.at(column.nextNote).text;
        }
    } else {
        text = column.column->value(time).toString();
    }
    // Empty when there is no note at this time or nothing of it can be written in XML;
    // writeTuple() then leaves the element out.
    return markup(xmlSafe(text), false);
}
