#ifndef REQUESTRESULT_H
#define REQUESTRESULT_H

#include "storage/ResultTable.h"

#include <QList>
#include <QMetaType>
#include <QString>

// The outcome of one storage request. Database errors travel as values here.
struct RequestResult
{
    int errorType = 0;
    QString errorCode;
    QString errorMessage;
    QString errorDetails;
    QList<ResultTable> tables;

    QVariant value(int table, int row, int column) const;
};

Q_DECLARE_METATYPE(RequestResult)

#endif
