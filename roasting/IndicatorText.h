#ifndef INDICATORTEXT_H
#define INDICATORTEXT_H

#include <QString>

// Fixed-point text with exactly `decimals` decimals. Texts without a decimal
// point (a non-finite value) are padded so that the digits do not jump.
inline QString indicatorText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (decimals > 0 && !text.contains(QLatin1Char('.')))
        text += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return text;
}

#endif
