#include "util/StoredQuantity.h"

#include "util/TextHelpers.h"

#include <QCoreApplication>

#include <cmath>

QString storedQuantityText(double value)
{
    return cleanDouble(value, StoredQuantityDecimals);
}

QString storedQuantityRefusal(const QString& what, double value)
{
    if (std::isnan(value)) {
        return QCoreApplication::translate("StoredQuantity", "%1 is not a number.").arg(what);
    }
    // An infinity is what a product too large for a double becomes.
    if (std::isinf(value) || std::abs(value) > MaximumStoredQuantity) {
        return QCoreApplication::translate("StoredQuantity",
                                           "%1 is too large to store: at most %2 can be stored.")
            .arg(what, QString::number(MaximumStoredQuantity, 'f', 2));
    }
    // Judged by the text it is stored as, so that the rule and the stored
    // value cannot disagree about where 0 begins.
    if (value != 0 && storedQuantityText(std::abs(value)) == QLatin1String("0")) {
        return QCoreApplication::translate("StoredQuantity",
                                           "%1 is too small to store: %2 would be stored as 0.")
            .arg(what, QString::number(value));
    }
    return {};
}
