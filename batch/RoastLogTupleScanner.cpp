/*
 * Reads the tuples of a roast log straight from its UTF-8 bytes, accepting a narrow spelling and
 * answering false or -1 for the rest, which is left to the general reader. tuplesStart checks what
 * the XML reader has passed and finds the byte where the tuples begin; the constructor groups the
 * columns by name, and scan walks from tuple to tuple up to the end of the document. The scanning
 * methods share one cursor, m_at, bounded by m_end. Values and notes gather in the scanner's own
 * lists, so a scan that fails midway has added nothing to a column.
 */
#include "batch/RoastLogTupleScanner.h"

#include "batch/RoastLogBounds.h"
#include "batch/RoastLogReader.h"
#include "batch/ValueColumn.h"

#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What XML allows as a character, written or referred to.
bool isXmlChar(char32_t c)
{
    // The gaps are the other control characters, the surrogates D800 to DFFF, and FFFE and FFFF,
    // so the references &#0; and &#xD800; both fail here.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a code that is no surrogate and at most 0x10FFFF, which its caller has checked. The
// leading byte holds the top bits and each later byte six more: U+20AC becomes E2 82 AC.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        // Where char is signed, byte 0xC3 is -61 and would pass for ASCII without the cast.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// -?digits(.digits)?(e[+-]?digits)?, as the writer writes numbers.
bool plainNumber(QByteArrayView text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto digits = [&p, end] {
        const char* const first = p;
        while (p != end && *p >= '0' && *p <= '9')
            ++p;
        // An empty run fails, which refuses "5.", ".5" and "1e".
        return p != first;
    };
    if (p != end && *p == '-')
        ++p;
    if (!digits())
        return false;
    if (p != end && *p == '.') {
        ++p;
        if (!digits())
            return false;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        if (!digits())
            return false;
    }
    // The text must be used up, because std::from_chars stops quietly at the first character it
    // cannot use and would read "12abc" as 12.
    return p == end;
}

// The text of bytes that must be well-formed UTF-8 of XML characters.
bool decode(QByteArrayView bytes, QString& text)
{
    // Stateless, so a sequence cut off at the end of the bytes is an error instead of being held
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The decoder has already refused unpaired surrogates, so one met here belongs to a valid
        // pair, and such a pair stands for a character from 0x10000 up, which XML allows.
        if (c.isSurrogate())
            continue;
        // C1 controls are left to the general reader, whatever it makes
        // of them.
        if (!isXmlChar(c.unicode()) || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return false;
    }
    return true;
}

} // namespace

// Returns the byte offset just after the opening roast tag, or -1 when the scanner must not be
// used. Call it while the XML reader stands on that start element, since its character offset
// marks the place.
qsizetype RoastLogTupleScanner::tuplesStart(const QXmlStreamReader& xml, QByteArrayView document)
{
    if (!xml.isStartElement() || xml.qualifiedName() != QLatin1String("roast"))
        return -1;
    // Empty when the document declares no encoding. Another encoding is refused because the bytes
    // are compared and decoded as UTF-8.
    const QStringView encoding = xml.documentEncoding();
    if (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        return -1;
    // The reader counts characters, the scanner bytes.
    const qint64 characters = xml.characterOffset();
    qint64 counted = 0;
    qsizetype start = 0;
    if (document.startsWith("\xEF\xBB\xBF"))
        return -1;
    while (counted < characters && start < document.size()) {
        const auto byte = static_cast<unsigned char>(document.at(start));
        const int length = byte < 0x80 ? 1
            : byte >= 0xF0             ? 4
            : byte >= 0xE0             ? 3
            : byte >= 0xC0             ? 2
                                       : 0;
        if (length == 0 || start + length > document.size())
            return -1;
        start += length;
        // The reader's characters are UTF-16 units: a two-byte "é" counts one, a four-byte emoji
        // counts two, as a surrogate pair.
        counted += length == 4 ? 2 : 1;
    }
    // The counts differ when the document ends too early or a pair straddles the offset. The tag
    // is compared exactly, so one with attributes or inner spaces, or an empty-element tag, is
    // refused.
    if (counted != characters || !document.first(start).endsWith("<roast>"))
        return -1;
    QString prefix;
    if (!decode(document.first(start), prefix))
        return -1;
    // The document so far read again: the roast element must be the root's
    // child, the root a roastlog, and the document type declare nothing
    // (an attribute default would add to what the tuples say).
    QXmlStreamReader check(prefix);
    QStringList names;
    while (!check.atEnd()) {
        check.readNext();
        if (check.hasError())
            return -1;
        if (check.isDTD() && check.text().contains(QLatin1Char('[')))
            return -1;
        if (check.isStartElement()) {
            names.append(check.qualifiedName().toString());
            // Reaching the same offset means this is the element the caller's reader stands on.
            // The names then hold just the elements still open, as those closed earlier were
            // removed again.
            if (check.characterOffset() == characters)
                break;
        } else if (check.isEndElement()) {
            if (names.isEmpty())
                return -1;
            names.removeLast();
        }
    }
    return names == QStringList{QStringLiteral("roastlog"), QStringLiteral("roast")} ? start : -1;
}

// Keeps bare pointers into the tuples, so the document's bytes must outlive the scanner. Names are
// held as UTF-8 to be compared with the document byte by byte.
RoastLogTupleScanner::RoastLogTupleScanner(QByteArrayView tuples,
                                           const QList<ValueColumn*>& columns, int notesAllowed)
    : m_at(tuples.data())
    , m_end(tuples.data() + tuples.size())
    , m_notesAllowed(notesAllowed)
{
    for (ValueColumn* column : columns) {
        const QByteArray name = column->name().toUtf8();
        qsizetype named = 0;
        while (named < m_names.size() && m_names.at(named).name != name)
            ++named;
        if (named == m_names.size())
            m_names.append(Name{name, {}, 0, -1});
        // Columns named A, B, A give A the series 0 and 2 and B the series 1. The -1 above marks a
        // name that no tuple has used yet.
        m_names[named].series.append(m_series.size());
        m_series.append(Series{column, name, {}, false, named});
    }
}

void RoastLogTupleScanner::skipSpace()
{
    while (m_at != m_end && isSpace(*m_at))
        ++m_at;
}

// True only when the document was matched to its last byte. After false the lists may hold part of
// the tuples and are not a result.
bool RoastLogTupleScanner::scan()
{
    bool estimated = false;
    for (;;) {
        skipSpace();
        const char* const start = m_at;
        if (!expect("<tuple>"))
            break;
        if (!scanTuple())
            return false;
        if (!estimated) {
            // Room for as many more tuples as the rest of the document holds
            // of the size of the first.
            estimated = true;
            // With a first tuple of 200 bytes and 100000 bytes left, this gives 502: 500 more
            // tuples, the one already read and one spare for the rounded division. Series without
            // a value in the first tuple reserve nothing.
            const qsizetype tuples = (m_end - m_at) / std::max<qsizetype>(m_at - start, 1) + 2;
            for (Series& series : m_series) {
                if (!series.values.isEmpty())
                    series.values.reserve(tuples);
            }
        }
    }
    if (!expect("</roast>"))
        return false;
    skipSpace();
    if (!expect("</roastlog>"))
        return false;
    skipSpace();
    return m_at == m_end;
}

bool RoastLogTupleScanner::scanTuple()
{
    QByteArrayView content;
    skipSpace();
    if (!expect("<time>") || !text(content) || !expect("</time>"))
        return false;
    // A new number makes the element counts of the previous tuple stale, so seriesNamed restarts
    // each count when its name is next met.
    ++m_tuple;
    m_next = 0;
    qint64 time = -1;
    // A short ASCII time is widened unit by unit on the stack, which spares a QString for each
    // tuple. The size test keeps it within the array.
    if (isAscii(content) && content.size() <= 32) {
        char16_t units[32];
        for (qsizetype i = 0; i < content.size(); ++i)
            units[i] = char16_t(content.at(i));
        time = RoastLogReader::parseTime(QStringView(units, content.size()));
    } else {
        QString decoded;
        if (!decode(content, decoded))
            return false;
        time = RoastLogReader::parseTime(decoded);
    }
    // A time out of order is a fault, which the general reader reports.
    if (time < m_current)
        return false;
    // Equal times pass the test above, so successive tuples may share one. The values and notes
    // that follow take this time.
    m_current = time;
    for (;;) {
        skipSpace();
        if (expect("</tuple>"))
            return true;
        if (expect("<temperature ")) {
            if (!scanValue(false))
                return false;
        } else if (expect("<control ")) {
            if (!scanValue(true))
                return false;
        } else if (expect("<annotation ")) {
            if (!scanNote())
                return false;
        } else {
            return false;
        }
    }
}

bool RoastLogTupleScanner::scanValue(bool control)
{
    QByteArrayView name;
    // A name that may have to be cut, as the declared ones were, is left to
    // the general reader.
    if (!expect("series=\"") || !attribute(name)
        || name.size() > RoastLogBounds::maximumNameCharacters)
        return false;
    // Looked up before the content is read: a name with references lies in m_scratch, which text()
    // may overwrite. An element without a value is counted too, so that the next of its name feeds
    // the next column.
    Series* series = seriesNamed(name);
    const bool relative = expect(" relative=\"true\"");
    QByteArrayView content;
    if (!expect(">") || !text(content)
        || !(control ? expect("</control>") : expect("</temperature>")))
        return false;
    // Elements of series not declared are passed over.
    if (!series)
        return true;
    // One element marked relative makes the whole series relative, even if that element is empty.
    series->relative = series->relative || relative;
    if (content.isEmpty())
        return true;
    double value = 0.0;
    // Both conversions round correctly, so they agree on plain numbers
    // within range; beyond it, the general one decides.
    if (plainNumber(content)
        && std::from_chars(content.data(), content.data() + content.size(), value).ec
            == std::errc()) {
        value = std::isfinite(value) ? value : 0.0;
    } else if (isAscii(content)) {
        // Reached by text such as "1e999", which is plain but out of range: it converts to
        // infinity and is stored as 0.
        value = content.toDouble();
        value = std::isfinite(value) ? value : 0.0;
    } else {
        QString decoded;
        if (!decode(content, decoded))
            return false;
        value = RoastLogReader::parseValue(decoded);
    }
    series->values.append(Measurement{m_current, value});
    return true;
}

bool RoastLogTupleScanner::scanNote()
{
    QByteArrayView ignored;
    QByteArrayView content;
    // So is a note that may have to be cut.
    if (!expect("series=\"") || !attribute(ignored) || !expect(">") || !text(content)
        || !expect("</annotation>") || content.size() > RoastLogReader::maximumNoteCharacters)
        return false;
    QString decoded;
    if (!decode(content, decoded))
        return false;
    // Notes past the limit are counted, not kept. They are decoded first, so a malformed one still
    // ends the scan.
    if (m_notes.size() < m_notesAllowed)
        m_notes.append(Note{m_current, decoded});
    else
        ++m_notesLeftOut;
    return true;
}

bool RoastLogTupleScanner::attribute(QByteArrayView& value)
{
    // Up to the closing quote; white space other than a space would be
    // read as a space, so it is left to the general reader.
    const char* const start = m_at;
    bool references = false;
    while (m_at != m_end && *m_at != '"') {
        const char c = *m_at;
        if (c == '<' || (static_cast<unsigned char>(c) < 0x20))
            return false;
        references = references || c == '&';
        ++m_at;
    }
    if (m_at == m_end)
        return false;
    const char* const end = m_at++;
    QString decoded;
    if (!references) {
        value = QByteArrayView(start, end - start);
        // Decoded just to check the bytes; the value stays a view of the document.
        return isAscii(value) || decode(value, decoded);
    }
    const char* const resume = m_at;
    m_at = start;
    const char* const stop = m_end;
    // Ending the input at the quote lets text() resolve the references without running past the
    // attribute. Both the end and the cursor are put back below, whether or not that succeeds.
    m_end = end;
    QByteArrayView decodedView;
    const bool read = text(decodedView) && m_at == end;
    m_end = stop;
    m_at = resume;
    value = decodedView;
    return read && (isAscii(value) || decode(value, decoded));
}

// Reads up to the next '<' or the end of input. The content is a view of the document itself, or
// of m_scratch if it had a reference, and is then valid only until the next text with a reference
// is read.
bool RoastLogTupleScanner::text(QByteArrayView& content)
{
    const char* const start = m_at;
    bool copying = false;
    while (m_at != m_end && *m_at != '<') {
        const char c = *m_at;
        const auto byte = static_cast<unsigned char>(c);
        // Line ends are normalized by the general reader, other control
        // characters are faults, and "]]>" may not stand in text.
        if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F)
            return false;
        if (c == ']' && m_end - m_at >= 3 && m_at[1] == ']' && m_at[2] == '>')
            return false;
        if (c != '&') {
            if (copying)
                m_scratch += c;
            ++m_at;
            continue;
        }
        // Copying starts at the first reference: for "a &amp; b" the "a " is taken over here, then
        // "&" and " b" are appended.
        if (!copying) {
            copying = true;
            m_scratch.clear();
            m_scratch.append(start, m_at - start);
        }
        // Looking at 12 bytes from the '&' leaves at most 10 for the name, enough for #x10FFFF. A
        // longer reference, as one padded with zeros, is refused.
        const char* const semicolon = static_cast<const char*>(
            std::memchr(m_at, ';', size_t(std::min<qsizetype>(m_end - m_at, 12))));
        if (!semicolon)
            return false;
        const QByteArrayView name(m_at + 1, semicolon - m_at - 1);
        char32_t code = 0;
        if (name == "lt") {
            code = '<';
        } else if (name == "gt") {
            code = '>';
        } else if (name == "amp") {
            code = '&';
        } else if (name == "quot") {
            code = '"';
        } else if (name == "apos") {
            code = '\'';
        } else if (name.size() >= 2 && name.at(0) == '#') {
            // Only a small x marks hexadecimal, as in XML; "#X41" is taken as decimal and fails at
            // its X.
            const bool hex = name.at(1) == 'x';
            const QByteArrayView digits = name.sliced(hex ? 2 : 1);
            if (digits.isEmpty())
                return false;
            for (const char d : digits) {
                const int digit = d >= '0' && d <= '9' ? d - '0'
                    : hex && d >= 'a' && d <= 'f'      ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F'      ? d - 'A' + 10
                                                       : -1;
                if (digit < 0)
                    return false;
                code = code * (hex ? 16 : 10) + char32_t(digit);
                // Checked after each digit, so the code stays far below the range of 32 bits and
                // cannot wrap round to a valid character.
                if (code > 0x10FFFF)
                    return false;
            }
            if (!isXmlChar(code))
                return false;
        } else {
            return false;
        }
        appendUtf8(m_scratch, code);
        m_at = semicolon + 1;
    }
    content = copying ? QByteArrayView(m_scratch) : QByteArrayView(start, m_at - start);
    return true;
}

// Returns the series that this element feeds, or null for an undeclared name, and counts the
// element. Each call therefore has to stand for one element.
RoastLogTupleScanner::Series* RoastLogTupleScanner::seriesNamed(QByteArrayView name)
{
    // Tuples name the series in declaration order, so the name is most
    // often that of the series after the last one fed.
    qsizetype named = -1;
    if (m_next < m_series.size() && m_series.at(m_next).name == name) {
        // The guess settles only the name; the count below still picks the column, so a wrong
        // guess costs a search and nothing else.
        named = m_series.at(m_next).named;
    } else {
        for (qsizetype i = 0; i < m_names.size() && named < 0; ++i) {
            if (m_names.at(i).name == name)
                named = i;
        }
        if (named < 0)
            return nullptr;
    }
    Name& entry = m_names[named];
    if (entry.tuple != m_tuple) {
        entry.tuple = m_tuple;
        entry.seen = 0;
    }
    // With columns A, B, A, the elements A, B, A, A of one tuple feed the series 0, 1, 2 and 2:
    // the third A has a count of 2, held to the last index, 1.
    const qsizetype index = entry.series.at(qMin<qsizetype>(entry.seen++, entry.series.size() - 1));
    m_next = index + 1;
    return &m_series[index];
}
