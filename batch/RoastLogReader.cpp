#include "batch/RoastLogReader.h"

#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/RoastLogBounds.h"
#include "batch/RoastLogTupleScanner.h"
#include "batch/ValueColumn.h"
#include "util/TextHelpers.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// The rest of the device, or nothing when that is more than limit bytes;
// a file is measured first rather than read.
std::optional<QByteArray> readAtMost(QIODevice* device, qint64 limit)
{
    if (!device->isSequential() && device->size() - device->pos() > limit) {
        return std::nullopt;
    }
    const qint64 chunk = 1 << 20;
    QByteArray document;
    while (!device->atEnd() && document.size() <= limit) {
        const qsizetype before = document.size();
        const qint64 wanted = qMin(limit + 1 - before, qMax(device->bytesAvailable(), chunk));
        document.resize(before + qsizetype(wanted));
        const qint64 read = device->read(document.data() + before, wanted);
        document.resize(before + qsizetype(qMax<qint64>(read, 0)));
        if (read <= 0) {
            break;
        }
    }
    if (document.size() > limit) {
        return std::nullopt;
    }
    return document;
}

// The text cut to at most limit UTF-16 units, without parting a surrogate
// pair.
QStringView cutTo(QStringView text, qsizetype limit)
{
    if (text.size() <= limit) {
        return text;
    }
    return text.first(limit > 0 && text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit);
}

// The text of the element the reader stands at, as readElementText gives
// it, of which at most limit characters are kept: the rest is only passed
// over, so that one long text costs no more than the reader's own token.
// cut tells whether anything was left out.
QString readElementTextCut(QXmlStreamReader& xml, qsizetype limit, bool& cut)
{
    QString text;
    cut = false;
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (!cut) {
                const QStringView piece = xml.text();
                const QStringView kept = cutTo(piece, limit - text.size());
                text += kept;
                cut = kept.size() < piece.size();
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::EndElement:
            return text;
        default:
            if (!xml.hasError()) {
                xml.raiseError(
                    QCoreApplication::translate("QXmlStream", "Expected character data."));
            }
            return text;
        }
    }
}

// Reads a run of decimal digits, at most maxDigits of them; -1 otherwise.
qint64 digits(QStringView text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits) {
        return -1;
    }
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}
}

RoastLogReader::RoastLogReader(Batch* batch)
    : m_batch(batch)
{
}

qint64 RoastLogReader::parseTime(QStringView text)
{
    const QStringView view = text.trimmed();
    const qsizetype colon = view.indexOf(QLatin1Char(':'));
    const qsizetype point = view.indexOf(QLatin1Char('.'), colon + 1);
    if (colon < 0 || point < 0) {
        return -1;
    }
    const qint64 minutes = digits(view.first(colon), 9);
    const qint64 seconds = digits(view.sliced(colon + 1, point - colon - 1), 2);
    const qint64 milliseconds = digits(view.sliced(point + 1), 3);
    if (minutes < 0 || seconds < 0 || milliseconds < 0) {
        return -1;
    }
    const qint64 time = minutes * 60000 + seconds * 1000 + milliseconds;
    return time <= maximumTime ? time : -1;
}

double RoastLogReader::parseValue(const QString& text)
{
    // QString::toDouble maps every character through the locale's digits and
    // signs one comparison at a time, which made it the largest cost of
    // reading a profile. For ASCII text the byte-array conversion reads the
    // same numbers: it differs only on overflow and on "INF" or "NaN" in
    // other than lower case, where one gives a non-finite number and the
    // other 0, both read as 0 here. Other text keeps the original conversion.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const double value = ascii ? text.toLatin1().toDouble() : text.toDouble();
    return std::isfinite(value) ? value : 0.0;
}

const RoastLogOutcome& RoastLogReader::outcome() const
{
    return m_outcome;
}

void RoastLogReader::fault(const QString& reason)
{
    qWarning("Roast log: %s", qUtf8Printable(reason));
    m_outcome.addReason(reason);
}

bool RoastLogReader::read(QIODevice* device)
{
    const std::optional<QByteArray> read = readAtMost(device, maximumDocumentBytes);
    if (!read) {
        fault(tr("it is larger than the %1 MB a profile may take")
                  .arg(maximumDocumentBytes / (1024 * 1024)));
        return false;
    }
    const QByteArray& document = *read;
    const RoastLogBounds::Verdict bounds = RoastLogBounds::check(document);
    if (bounds.fault) {
        m_cut = true;
        const QString what = QCoreApplication::translate("RoastLogBounds", bounds.fault);
        fault(bounds.length == 0 ? tr("it begins with %1").arg(what)
                                 : tr("it is read only as far as byte %1, where %2 begins")
                                       .arg(bounds.length)
                                       .arg(what));
    } else if (document.isEmpty()) {
        fault(tr("it is empty"));
        return false;
    }
    // From a device Qt's reader decodes a few kilobytes at a time; given the
    // bytes, it would first decode the whole document into a copy twice its
    // size.
    const QByteArray given = RoastLogBounds::kept(document, bounds);
    QBuffer source;
    source.setData(given);
    source.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&source);
    const bool complete = readDocument(xml, given);
    tellLeftOut();
    return complete;
}

bool RoastLogReader::readDocument(QXmlStreamReader& xml, QByteArrayView document)
{
    while (xml.readNext() != QXmlStreamReader::DTD) {
        if (stopsAtError(xml)) {
            return false;
        }
        if (xml.atEnd()) {
            fault(tr("it has no document type declaration, as a roast log has"));
            return false;
        }
    }
    // Columns the reader makes belong to the batch; see Batch.
    m_notes = new NoteColumn(QStringLiteral("Note"));
    m_notes->setParent(m_batch);
    // The version-less declaration names the document type without a
    // version. Its name tells it apart whatever the layout: the token's text
    // carries the whitespace that came before it.
    if (xml.dtdName() == QLatin1String("roastlog")) {
        auto* bean = new ValueColumn(QStringLiteral("Bean"));
        bean->setParent(m_batch);
        m_columns.append(bean);
        m_series[QString()].columns.append(bean);
        m_batch->addColumn(bean);
    } else if (!readDeclarations(xml)) {
        return false;
    }
    m_outcome.reachData();
    m_batch->addColumn(m_notes);
    // Each note announced on its own makes the batch gather the times of
    // all notes so far again, so the notes are announced once, at the end.
    // So is every reading, which would otherwise have every view follow the
    // batch through each one.
    for (ValueColumn* column : std::as_const(m_columns)) {
        column->beginImport();
    }
    m_notes->beginImport();
    const bool complete = scanTuples(xml, document) || readTuples(xml);
    m_notes->endImport();
    for (ValueColumn* column : std::as_const(m_columns)) {
        column->endImport();
    }
    return complete;
}

void RoastLogReader::tellLeftOut()
{
    if (m_namesCut > 0) {
        fault(m_namesCut == 1 ? tr("a series name is cut to %1 characters")
                                    .arg(RoastLogBounds::maximumNameCharacters)
                              : tr("%1 series names are cut to %2 characters")
                                    .arg(m_namesCut)
                                    .arg(RoastLogBounds::maximumNameCharacters));
    }
    if (m_notesCut > 0) {
        fault(m_notesCut == 1 ? tr("a note is cut to %1 characters").arg(maximumNoteCharacters)
                              : tr("%1 notes are cut to %2 characters")
                                    .arg(m_notesCut)
                                    .arg(maximumNoteCharacters));
    }
    if (m_columnsLeftOut > 0) {
        fault(tr("%1 series beyond the first %2 are not read")
                  .arg(m_columnsLeftOut)
                  .arg(maximumColumns));
    }
    if (m_notesLeftOut > 0) {
        fault(
            tr("%1 notes beyond the first %2 are not read").arg(m_notesLeftOut).arg(maximumNotes));
    }
}

bool RoastLogReader::readDeclarations(QXmlStreamReader& xml)
{
    for (;;) {
        xml.readNext();
        if (stopsAtError(xml)) {
            return false;
        }
        if (xml.atEnd()) {
            fault(tr("it has no roast element, which holds a roast log's data"));
            return false;
        }
        if (xml.name() == QLatin1String("roast")) {
            return true;
        }
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("controlseries")) {
            declare(xml.attributes().value(QLatin1String("name")), true);
        } else if (xml.name() == QLatin1String("tempseries")) {
            declare(xml.attributes().value(QLatin1String("name")), false);
        }
    }
}

void RoastLogReader::declare(QStringView declaredName, bool control)
{
    if (m_declared >= maximumColumns) {
        ++m_columnsLeftOut;
        return;
    }
    ++m_declared;
    const QString name = cutTo(declaredName, RoastLogBounds::maximumNameCharacters).toString();
    if (name.size() < declaredName.size()) {
        ++m_namesCut;
    }
    auto* column = new ValueColumn(name);
    column->setParent(m_batch);
    if (control) {
        column->setType(Series_Control);
    }
    m_columns.append(column);
    m_series[name].columns.append(column);
    m_batch->addColumn(column);
}

ValueColumn* RoastLogReader::seriesColumn(const QString& name)
{
    const auto found = m_series.find(name);
    if (found == m_series.end()) {
        return nullptr;
    }
    Series& series = found.value();
    if (series.tuple != m_tuple) {
        series.tuple = m_tuple;
        series.seen = 0;
    }
    const qsizetype index = qMin<qsizetype>(series.seen++, series.columns.size() - 1);
    return series.columns.at(index);
}

bool RoastLogReader::scanTuples(const QXmlStreamReader& xml, QByteArrayView document)
{
    const qsizetype start = RoastLogTupleScanner::tuplesStart(xml, document);
    if (start < 0) {
        return false;
    }
    RoastLogTupleScanner scanner(document.sliced(start), m_columns, maximumNotes - m_notesRead);
    if (!scanner.scan()) {
        return false;
    }
    for (RoastLogTupleScanner::Series& series : scanner.series()) {
        if (series.relative) {
            series.column->setType(Series_RelativeTemperature);
        }
        series.column->reserve(series.values.size());
        for (const Measurement& measurement : std::as_const(series.values)) {
            series.column->input(measurement);
        }
    }
    for (const Note& note : std::as_const(scanner.notes())) {
        m_notes->input(note);
    }
    m_notesRead += int(scanner.notes().size());
    m_notesLeftOut += scanner.notesLeftOut();
    m_notes->input(Note{scanner.lastTime(), QStringLiteral("End")});
    return true;
}

bool RoastLogReader::stopsAtError(const QXmlStreamReader& xml)
{
    if (!xml.hasError()) {
        return false;
    }
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        if (!m_cut) {
            fault(tr("it ends early, at line %1, column %2")
                      .arg(xml.lineNumber())
                      .arg(xml.columnNumber()));
        }
        return true;
    }
    QString error = xml.errorString();
    if (error.endsWith(QLatin1Char('.'))) {
        error.chop(1);
    }
    fault(tr("its XML is not well-formed at line %1, column %2 (%3)")
              .arg(xml.lineNumber())
              .arg(xml.columnNumber())
              .arg(error));
    return true;
}

bool RoastLogReader::readTuples(QXmlStreamReader& xml)
{
    qint64 current = 0;
    for (;;) {
        if (xml.atEnd()) {
            m_notes->input(Note{current, QStringLiteral("End")});
            return true;
        }
        xml.readNext();
        if (stopsAtError(xml)) {
            return false;
        }
        if (!xml.isStartElement()) {
            continue;
        }
        const QStringView name = xml.name();
        if (name == QLatin1String("tuple")) {
            ++m_tuple;
        } else if (name == QLatin1String("time")) {
            const qint64 line = xml.lineNumber();
            const qint64 time = parseTime(xml.readElementText());
            if (stopsAtError(xml)) {
                return false;
            }
            // Lookups bisect on ascending times, so a time out of the
            // writer's form or order is treated as a fault in the document.
            if (time < 0) {
                fault(tr("it has a time at line %1 that is not minutes:seconds.milliseconds "
                         "within a day")
                          .arg(line));
                return false;
            }
            if (time < current) {
                fault(tr("its times go back at line %1, from %2 to %3")
                          .arg(line)
                          .arg(formatSerializedTime(current), formatSerializedTime(time)));
                return false;
            }
            current = time;
        } else if (name == QLatin1String("annotation")) {
            bool cut = false;
            const QString text = readElementTextCut(xml, maximumNoteCharacters, cut);
            if (stopsAtError(xml)) {
                return false;
            }
            if (m_notesRead < maximumNotes) {
                ++m_notesRead;
                m_notesCut += cut ? 1 : 0;
                m_notes->input(Note{current, text});
            } else {
                ++m_notesLeftOut;
            }
        } else if (name == QLatin1String("temperature") || name == QLatin1String("control")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // Cut as the declared names are, so that they still match.
            ValueColumn* column = seriesColumn(cutTo(attributes.value(QLatin1String("series")),
                                                     RoastLogBounds::maximumNameCharacters)
                                                   .toString());
            if (!column) {
                xml.skipCurrentElement();
                if (stopsAtError(xml)) {
                    return false;
                }
                continue;
            }
            if (attributes.hasAttribute(QLatin1String("relative"))) {
                column->setType(Series_RelativeTemperature);
            }
            const QString text = xml.readElementText();
            if (stopsAtError(xml)) {
                return false;
            }
            if (!text.isEmpty()) {
                column->input(Measurement{current, parseValue(text)});
            }
        }
    }
}
