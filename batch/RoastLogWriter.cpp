#include "batch/RoastLogWriter.h"

#include "batch/Batch.h"
#include "util/TextHelpers.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace {
const qint64 gridStep = 1000;

// XML 1.0 cannot carry most control characters, not even escaped; a note
// holding one would make the whole document unreadable from that point.
QString xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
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

// Parsers turn a literal carriage return into a line feed; only a character
// reference keeps it.
void writeText(QXmlStreamWriter& xml, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            xml.writeEntityReference(QStringLiteral("#13"));
        }
        xml.writeCharacters(parts.at(i));
    }
}

QString valueText(const QVariant& value)
{
    if (!value.isValid()) {
        return QString();
    }
    // A value that is not finite would not read back as a number.
    if (!std::isfinite(value.toDouble())) {
        return QString();
    }
    return value.toString();
}
}

RoastLogWriter::RoastLogWriter(const Batch& batch)
    : m_batch(batch)
{
}

QByteArray RoastLogWriter::write() const
{
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeDTD(QStringLiteral("<!DOCTYPE roastlog3.0>"));
    xml.writeStartElement(QStringLiteral("roastlog"));
    writeDeclarations(xml);

    xml.writeStartElement(QStringLiteral("roast"));
    QList<qint64> offGrid = m_batch.untranslatedNoteTimes();
    offGrid.removeIf([](qint64 time) { return time % gridStep == 0; });
    qsizetype next = 0;
    for (qint64 grid = 0; grid <= m_batch.untranslatedMaxTime(); grid += gridStep) {
        while (next < offGrid.size() && offGrid.at(next) < grid) {
            writeTuple(xml, offGrid.at(next++));
        }
        writeTuple(xml, grid);
    }
    while (next < offGrid.size()) {
        writeTuple(xml, offGrid.at(next++));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return document;
}

void RoastLogWriter::writeDeclarations(QXmlStreamWriter& xml) const
{
    for (int index = 0; index < m_batch.columns(); ++index) {
        QString element;
        switch (m_batch.columnType(index)) {
        case Series_Temperature:
        case Series_RelativeTemperature:
            element = QStringLiteral("tempseries");
            break;
        case Series_Control:
            element = QStringLiteral("controlseries");
            break;
        case Series_Annotation:
            element = QStringLiteral("noteseries");
            break;
        case Series_None:
            continue;
        }
        xml.writeEmptyElement(element);
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(m_batch.columnName(index)));
    }
}

void RoastLogWriter::writeTuple(QXmlStreamWriter& xml, qint64 time) const
{
    xml.writeStartElement(QStringLiteral("tuple"));
    xml.writeTextElement(QStringLiteral("time"), formatSerializedTime(time));
    for (int index = 0; index < m_batch.columns(); ++index) {
        const SeriesType type = m_batch.columnType(index);
        if (type == Series_None) {
            continue;
        }
        const QVariant value = m_batch.untranslatedValue(time, index);
        const QString series = xmlSafe(m_batch.columnName(index));
        if (type == Series_Annotation) {
            const QString text = xmlSafe(value.toString());
            if (!text.isEmpty()) {
                xml.writeStartElement(QStringLiteral("annotation"));
                xml.writeAttribute(QStringLiteral("series"), series);
                writeText(xml, text);
                xml.writeEndElement();
            }
            continue;
        }
        xml.writeStartElement(type == Series_Control ? QStringLiteral("control")
                                                     : QStringLiteral("temperature"));
        xml.writeAttribute(QStringLiteral("series"), series);
        if (type == Series_RelativeTemperature) {
            xml.writeAttribute(QStringLiteral("relative"), QStringLiteral("true"));
        }
        xml.writeCharacters(valueText(value));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}
