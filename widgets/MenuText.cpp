/*
 * Doubles each "&", so "R&D" becomes "R&&D" and is displayed as "R&D".
 */
#include "widgets/MenuText.h"

QString menuText(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}
