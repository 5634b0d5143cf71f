/*
 * Builds one fixed argument list in which only the time, the roasted item and the plan flag vary;
 * the order is significant, and the green quantities 10.5 and 4.5 add up to 15.0.
 */
#include "support/SaveBatchArguments.h"

#include <QByteArray>

QList<QVariant> saveBatchArguments(const QString& time, int roastedId, bool asPlan)
{
    return {QStringLiteral("profile.xml"),
            QByteArray("<!DOCTYPE roastlog3.0>\n<roastlog/>"),
            time,
            QStringLiteral("{1,2}"),
            QStringLiteral("{10.5,4.5}"),
            15.0,
            roastedId,
            12.75,
            QStringLiteral("even roast"),
            1,
            QStringLiteral("00:12:30"),
            true,
            QStringLiteral("Anna"),
            asPlan};
}
