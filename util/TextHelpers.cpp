#include "util/TextHelpers.h"

#include <QFile>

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
    QStringList parts = inner.split(QLatin1Char(','));
    for (QString& part : parts) {
        if (part.startsWith(QLatin1Char('"'))) {
            part.remove(0, 1);
        }
        if (part.endsWith(QLatin1Char('"'))) {
            part.chop(1);
        }
    }
    return parts;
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
