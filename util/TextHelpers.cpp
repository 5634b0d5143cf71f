#include "util/TextHelpers.h"

#include <QFile>

namespace {

// A double-quoted array element runs to its closing quote, commas, escaped
// quotes and backslashes included, so a name with a comma stays one element
// beside its weight. Reads the element that starts at position into
// element, and into end the index of the comma after it (-1 at the end);
// false when no quoted element starts there or its quote is never closed
// before a comma or the end, which the caller reads as a plain element.
bool readQuotedElement(const QString& inner, qsizetype position, QString* element, qsizetype* end)
{
    if (position >= inner.size() || inner.at(position) != QLatin1Char('"')) {
        return false;
    }
    QString unescaped;
    qsizetype i = position + 1;
    while (i < inner.size() && inner.at(i) != QLatin1Char('"')) {
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size()) {
            ++i;
        }
        unescaped += inner.at(i);
        ++i;
    }
    const qsizetype after = i + 1;
    if (i >= inner.size() || (after < inner.size() && inner.at(after) != QLatin1Char(','))) {
        return false;
    }
    *element = unescaped;
    *end = after < inner.size() ? after : -1;
    return true;
}

} // namespace

QVariantList sqlArrayToList(const QString& text)
{
    const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(','));
    QVariantList list;
    list.reserve(parts.size());
    for (QString part : parts) {
        if (part.size() >= 2 && part.startsWith(QLatin1Char('"'))
            && part.endsWith(QLatin1Char('"'))) {
            part = part.mid(1, part.size() - 2);
        } else if (part == QLatin1String("\"")) {
            // A lone quote both starts and ends the element.
            part.clear();
        }
        list.append(part);
    }
    return list;
}

QStringList splitSqlArray(const QString& text)
{
    QString inner = text;
    if (inner.startsWith(QLatin1Char('{'))) {
        inner.remove(0, 1);
    }
    if (inner.endsWith(QLatin1Char('}'))) {
        inner.chop(1);
    }
    QStringList parts;
    qsizetype position = 0;
    while (true) {
        QString part;
        qsizetype next = -1;
        if (!readQuotedElement(inner, position, &part, &next)) {
            next = inner.indexOf(QLatin1Char(','), position);
            part = inner.mid(position, next < 0 ? -1 : next - position);
            if (part.startsWith(QLatin1Char('"'))) {
                part.remove(0, 1);
            }
            if (part.endsWith(QLatin1Char('"'))) {
                part.chop(1);
            }
        }
        parts.append(part);
        if (next < 0) {
            return parts;
        }
        position = next + 1;
    }
}

QStringList mapToSqlArrays(const QMap<int, double>& map)
{
    QStringList keys;
    QStringList values;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        keys.append(QString::number(it.key()));
        values.append(QString::number(it.value(), 'g', 6));
    }
    return {QStringLiteral("{%1}").arg(keys.join(QLatin1Char(','))),
            QStringLiteral("{%1}").arg(values.join(QLatin1Char(',')))};
}

QString formatSerializedTime(qint64 milliseconds)
{
    const qint64 minutes = milliseconds / 60000;
    const qint64 seconds = (milliseconds % 60000) / 1000;
    const qint64 rest = milliseconds % 1000;
    return QStringLiteral("%1:%2.%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(rest, 3, 10, QLatin1Char('0'));
}

QString cleanDouble(double value, int precision)
{
    QString text = QStringLiteral("%1").arg(value, 0, 'f', precision);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

QString cleanDateTime(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (result.endsWith(QLatin1Char('Z'))) {
        result.chop(1);
    }
    return result;
}

QByteArray resource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}
