#include "batch/RoastLogBounds.h"

#include <QtGlobal>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The encodings in which every ASCII byte is the ASCII character, so that
// the markup the scan sees is the markup Qt's reader sees.
bool isAsciiCompatible(QByteArrayView name)
{
    for (const char* known : {"UTF-8", "UTF8", "US-ASCII", "ASCII", "ISO-8859-1", "ISO8859-1",
                              "ISO_8859-1", "LATIN1", "LATIN-1"}) {
        if (name.compare(QByteArrayView(known), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool isUtf8(QByteArrayView name)
{
    return name.compare(QByteArrayView("UTF-8"), Qt::CaseInsensitive) == 0
        || name.compare(QByteArrayView("UTF8"), Qt::CaseInsensitive) == 0;
}

// The encoding an XML declaration names ("<?xml ... ?>", whole); empty
// when it names none or cannot be read.
QByteArrayView encodingIn(QByteArrayView declaration)
{
    const qsizetype key = declaration.indexOf(QByteArrayView("encoding"));
    if (!declaration.endsWith("?>") || key < 0) {
        return {};
    }
    qsizetype i = key + 8;
    while (i < declaration.size() && (isSpace(declaration.at(i)) || declaration.at(i) == '=')) {
        ++i;
    }
    const char quote = declaration.at(i);
    const qsizetype end = quote == '"' || quote == '\'' ? declaration.indexOf(quote, i + 1) : -1;
    return end > i ? declaration.sliced(i + 1, end - i - 1) : QByteArrayView();
}

// Where the first byte lies that does not begin a well-formed UTF-8
// sequence (an overlong form, a surrogate, beyond U+10FFFF, cut short), as
// Qt's decoder tells them; the size when there is none.
qsizetype utf8Length(QByteArrayView text)
{
    if (text.isValidUtf8()) {
        return text.size();
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence, and the range of its second byte.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high) {
            return i;
        }
        for (int k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return i;
            }
        }
        i += length;
    }
    return size;
}

// Follows the document as Qt's reader would read it, as far as the first
// construct beyond a bound. Where the document is not well-formed the reader
// stops at its own error, so the scan needs to agree with it only on
// well-formed text up to that point; past it, a miscount does no harm.
class Scanner
{
public:
    explicit Scanner(QByteArrayView document)
        : m_document(document)
    {
    }

    RoastLogBounds::Verdict run();

private:
    bool at(qsizetype position, const char* text) const
    {
        return m_document.sliced(position).startsWith(QByteArrayView(text));
    }
    char byteAt(qsizetype position) const
    {
        return position < m_document.size() ? m_document.at(position) : '\0';
    }
    bool fail(qsizetype position, const char* fault)
    {
        m_verdict = {position, fault, m_omitted};
        return false;
    }
    void skipPast(qsizetype from, const char* end);

    bool markup();
    bool processingInstruction();
    bool startTag();
    bool attributeValue(qsizetype& position, char quote);
    bool isPlainReference(qsizetype position) const;
    bool reference(qsizetype position);
    bool documentType();
    bool internalSubset();
    bool declaration(bool entity);

    QByteArrayView m_document;
    // Whether the document is read as UTF-8 rather than as a one-byte
    // encoding.
    bool m_utf8 = false;
    QList<RoastLogBounds::Omission> m_omitted;
    qsizetype m_position = 0;
    int m_depth = 0;
    int m_references = 0;
    RoastLogBounds::Verdict m_verdict;
};

RoastLogBounds::Verdict Scanner::run()
{
    // Without a byte-order mark Qt takes a document that starts with a NUL
    // byte next to "<" for UTF-16 or UTF-32, and with one it follows the
    // mark; only UTF-8's mark keeps the markup in ASCII.
    const QByteArrayView start = m_document.first(qMin<qsizetype>(2, m_document.size()));
    if (start.startsWith('\0') || start.startsWith('\xfe') || start.startsWith('\xff')
        || start.endsWith('\0')) {
        fail(0, QT_TRANSLATE_NOOP("RoastLogBounds", "text in an encoding other than UTF-8"));
        return m_verdict;
    }
    // Qt's reader decodes a document whole before it reads any of it, so
    // one byte that is not UTF-8 anywhere would lose all of it; the scan
    // goes only as far as the first. A document in Latin-1 says so in its
    // declaration; in one that does not, a Latin-1 letter is such a byte.
    const qsizetype whole = m_document.size();
    qsizetype readable = whole;
    const QByteArrayView afterMark =
        m_document.startsWith("\xef\xbb\xbf") ? m_document.sliced(3) : m_document;
    const qsizetype declarationEnd =
        afterMark.startsWith("<?xml") && afterMark.size() > 5 && isSpace(afterMark.at(5))
        ? afterMark.indexOf("?>")
        : -1;
    const QByteArrayView encoding =
        declarationEnd < 0 ? QByteArrayView() : encodingIn(afterMark.first(declarationEnd + 2));
    m_utf8 = encoding.isEmpty() || isUtf8(encoding);
    if (m_utf8) {
        readable = utf8Length(m_document);
        m_document = m_document.first(readable);
    }
    while (m_position < m_document.size()) {
        const char c = m_document.at(m_position);
        if (c == '<') {
            if (!markup()) {
                return m_verdict;
            }
        } else if (c == '&') {
            if (!reference(m_position)) {
                return m_verdict;
            }
            ++m_position;
        } else {
            ++m_position;
        }
    }
    if (readable < whole) {
        return {readable, QT_TRANSLATE_NOOP("RoastLogBounds", "text that is not UTF-8"), m_omitted};
    }
    return {whole, nullptr, m_omitted};
}

void Scanner::skipPast(qsizetype from, const char* end)
{
    const QByteArrayView terminator(end);
    const qsizetype found = from < m_document.size() ? m_document.indexOf(terminator, from) : -1;
    m_position = found < 0 ? m_document.size() : found + terminator.size();
}

bool Scanner::markup()
{
    if (at(m_position, "<!--")) {
        skipPast(m_position + 4, "-->");
    } else if (at(m_position, "<![CDATA[")) {
        skipPast(m_position + 9, "]]>");
    } else if (at(m_position, "<?")) {
        return processingInstruction();
    } else if (at(m_position, "<!DOCTYPE")) {
        return documentType();
    } else if (at(m_position, "</")) {
        --m_depth;
        skipPast(m_position + 2, ">");
    } else if (at(m_position, "<!")) {
        // Not markup the reader accepts here: it stops at it.
        m_position += 2;
    } else {
        return startTag();
    }
    return true;
}

// The XML declaration names the encoding the reader switches to, and any
// but an ASCII one would show it markup this scan does not see.
bool Scanner::processingInstruction()
{
    const qsizetype start = m_position;
    skipPast(m_position + 2, "?>");
    if (!at(start, "<?xml") || !isSpace(byteAt(start + 5))) {
        return true;
    }
    // An unterminated declaration or name is a fault the reader stops at.
    const QByteArrayView encoding = encodingIn(m_document.sliced(start, m_position - start));
    if (!encoding.isEmpty() && !isAsciiCompatible(encoding)) {
        return fail(start,
                    QT_TRANSLATE_NOOP("RoastLogBounds", "text in an encoding other than UTF-8"));
    }
    return true;
}

bool Scanner::startTag()
{
    const qsizetype start = m_position;
    int attributes = 0;
    qsizetype i = m_position + 1;
    for (; i < m_document.size(); ++i) {
        const char c = m_document.at(i);
        if (c == '"' || c == '\'') {
            ++i;
            if (!attributeValue(i, c)) {
                return false;
            }
            if (i >= m_document.size()) {
                break;
            }
        } else if (c == '=') {
            // Each attribute of a well-formed tag has exactly one.
            if (++attributes > RoastLogBounds::maximumAttributes) {
                return fail(
                    start,
                    QT_TRANSLATE_NOOP("RoastLogBounds", "an element with too many attributes"));
            }
        } else if (c == '>') {
            break;
        }
    }
    if (i >= m_document.size()) {
        m_position = i;
        return true;
    }
    const bool empty = m_document.at(i - 1) == '/';
    m_position = i + 1;
    if (!empty && ++m_depth > RoastLogBounds::maximumDepth) {
        return fail(start, QT_TRANSLATE_NOOP("RoastLogBounds", "elements nested too deep"));
    }
    return true;
}

// From just after an attribute value's opening quote to its closing one
// (or the document's end), where position is left. Characters are counted
// as Qt's reader will have them, never more (a reference to a declared
// entity counts none, a carriage return none); once more than a name keeps
// have been counted, the rest of the value up to its quote is omitted.
bool Scanner::attributeValue(qsizetype& position, char quote)
{
    const qsizetype size = m_document.size();
    qsizetype characters = 0;
    qsizetype omitFrom = -1;
    for (; position < size; ++position) {
        const char c = m_document.at(position);
        if (c == quote) {
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        const bool begins = !m_utf8 || (byte & 0xC0) != 0x80;
        if (omitFrom < 0 && begins && characters > RoastLogBounds::maximumNameCharacters) {
            omitFrom = position;
        }
        if (omitFrom >= 0) {
            continue;
        }
        if (c == '&') {
            if (!reference(position)) {
                return false;
            }
            characters += isPlainReference(position) ? 1 : 0;
            // Passed over whole, so that no omission begins inside it.
            while (position + 1 < size && m_document.at(position + 1) != ';'
                   && m_document.at(position + 1) != quote) {
                ++position;
            }
            if (position + 1 < size && m_document.at(position + 1) == ';') {
                ++position;
            }
        } else if (m_utf8 && byte >= 0xF0) {
            characters += 2;
        } else if (begins && c != '\r') {
            ++characters;
        }
    }
    if (omitFrom >= 0) {
        m_omitted.append({omitFrom, position});
    }
    return true;
}

// Character references and the five predefined entities.
bool Scanner::isPlainReference(qsizetype position) const
{
    const qsizetype name = position + 1;
    if (byteAt(name) == '#') {
        return true;
    }
    for (const char* predefined : {"amp;", "lt;", "gt;", "quot;", "apos;"}) {
        if (at(name, predefined)) {
            return true;
        }
    }
    return false;
}

// Plain references cost nothing; every other reference is expanded anew
// each time.
bool Scanner::reference(qsizetype position)
{
    if (isPlainReference(position)) {
        return true;
    }
    if (++m_references > RoastLogBounds::maximumEntityReferences) {
        return fail(position, QT_TRANSLATE_NOOP("RoastLogBounds", "too many entity references"));
    }
    return true;
}

bool Scanner::documentType()
{
    char quote = '\0';
    qsizetype i = m_position + 9;
    while (i < m_document.size()) {
        const char c = m_document.at(i);
        if (quote) {
            if (c == quote) {
                quote = '\0';
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            m_position = i + 1;
            if (!internalSubset()) {
                return false;
            }
            i = m_position;
            continue;
        } else if (c == '>') {
            m_position = i + 1;
            return true;
        }
        ++i;
    }
    m_position = i;
    return true;
}

// A roast log's own document type has no subset. One that declares
// entities is read, but none that adds default attributes to every element,
// expands parameter entities into further declarations, or hides markup in
// an entity.
bool Scanner::internalSubset()
{
    while (m_position < m_document.size()) {
        const char c = m_document.at(m_position);
        if (c == ']') {
            ++m_position;
            return true;
        }
        if (c == '%') {
            return fail(m_position,
                        QT_TRANSLATE_NOOP("RoastLogBounds", "a parameter entity reference"));
        }
        if (c != '<') {
            ++m_position;
        } else if (at(m_position, "<!--")) {
            skipPast(m_position + 4, "-->");
        } else if (at(m_position, "<?")) {
            skipPast(m_position + 2, "?>");
        } else if (at(m_position, "<!ATTLIST")) {
            return fail(m_position,
                        QT_TRANSLATE_NOOP("RoastLogBounds", "an attribute-list declaration"));
        } else if (at(m_position, "<!")) {
            if (!declaration(at(m_position, "<!ENTITY"))) {
                return false;
            }
        } else {
            ++m_position;
        }
    }
    return true;
}

// "&#60;", "&#x3c;" and their like: the "<" of the replacement text.
bool isLessThanReference(QByteArrayView text)
{
    if (!text.startsWith("&#")) {
        return false;
    }
    const bool hex = text.size() > 2 && (text.at(2) == 'x' || text.at(2) == 'X');
    const qsizetype end = text.indexOf(';');
    if (end < 0) {
        return false;
    }
    bool ok = false;
    const qsizetype digits = hex ? 3 : 2;
    const int value = text.sliced(digits, end - digits).toInt(&ok, hex ? 16 : 10);
    return ok && value == '<';
}

bool Scanner::declaration(bool entity)
{
    const qsizetype start = m_position;
    char quote = '\0';
    for (qsizetype i = m_position + 2; i < m_document.size(); ++i) {
        const char c = m_document.at(i);
        if (quote) {
            if (c == quote) {
                quote = '\0';
            } else if (entity
                       && (c == '<'
                           || (c == '&'
                               && isLessThanReference(m_document.sliced(i).first(
                                   qMin<qsizetype>(16, m_document.size() - i)))))) {
                return fail(start, QT_TRANSLATE_NOOP("RoastLogBounds", "an entity holding markup"));
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '%' && !isSpace(byteAt(i + 1))) {
            return fail(i, QT_TRANSLATE_NOOP("RoastLogBounds", "a parameter entity reference"));
        } else if (c == '>') {
            m_position = i + 1;
            return true;
        }
    }
    m_position = m_document.size();
    return true;
}

} // namespace

RoastLogBounds::Verdict RoastLogBounds::check(QByteArrayView document)
{
    return Scanner(document).run();
}

QByteArray RoastLogBounds::kept(const QByteArray& document, const Verdict& verdict)
{
    const qsizetype length = qMin(verdict.length, document.size());
    if (verdict.omitted.isEmpty() || verdict.omitted.constFirst().from >= length) {
        return length == document.size() ? document
                                         : QByteArray::fromRawData(document.constData(), length);
    }
    QByteArray given;
    given.reserve(length);
    qsizetype from = 0;
    for (const Omission& omission : verdict.omitted) {
        if (omission.from >= length) {
            break;
        }
        given.append(document.constData() + from, omission.from - from);
        from = qMin(omission.to, length);
    }
    given.append(document.constData() + from, length - from);
    return given;
}
