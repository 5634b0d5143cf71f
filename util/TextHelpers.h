#ifndef TEXTHELPERS_H
#define TEXTHELPERS_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Conversions between the database's text forms and the application's values.
// All are pure functions of their arguments (resource() reads a file).

QVariantList sqlArrayToList(const QString& text);
QStringList splitSqlArray(const QString& text);
QStringList mapToSqlArrays(const QMap<int, double>& map);
QString formatSerializedTime(qint64 milliseconds);
QString cleanDouble(double value, int precision);
QString cleanDateTime(const QString& text);
QByteArray resource(const QString& path);

#endif
