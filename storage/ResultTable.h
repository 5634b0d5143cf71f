#ifndef RESULTTABLE_H
#define RESULTTABLE_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rows of one query, as the storage worker read them.
struct ResultTable
{
    QString name;
    QStringList columns;
    QList<QList<QVariant>> rows;

    int rowCount() const;
    QVariant value(int row, int column) const;
};

#endif
