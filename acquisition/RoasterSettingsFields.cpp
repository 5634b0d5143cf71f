/*
 * Reads single numbers from an open settings object for the field descriptors. Numeric reads share
 * storedNumber, which yields none for a missing or unreadable value; widget reads then fall back
 * to the field's default unclamped, while reader reads bound a stored number. Choice codes skip
 * that path and must parse as integers.
 */
#include "acquisition/RoasterSettingsFields.h"

#include <QSettings>
#include <QString>

#include <cmath>
#include <limits>

namespace {

// Whole numbers may be written with a fraction or an exponent; they are
// rounded as a spin box would take them.
std::optional<double> storedNumber(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(QLatin1String(key));
    if (!value.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The text "nan" converts successfully and would pass through std::clamp unchanged.
    if (!ok || std::isnan(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<int> storedInt(const QSettings& settings, const char* key)
{
    const std::optional<double> number = storedNumber(settings, key);
    if (!number) {
        return std::nullopt;
    }
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Clamping first makes 1e12 the largest int instead of overflowing; halves round away from
    // zero, so 2.5 gives 3.
    return int(std::lround(std::clamp(*number, lowest, highest)));
}

} // namespace

int IntField::widgetValue(const QSettings& settings) const
{
    return storedInt(settings, key).value_or(defaultValue);
}

int IntField::readerValue(const QSettings& settings, int absentValue) const
{
    const std::optional<int> stored = storedInt(settings, key);
    // absentValue is returned unbounded, so a caller may pass one outside the range.
    return stored ? bounded(*stored) : absentValue;
}

std::optional<int> IntField::choiceValue(const QSettings& settings) const
{
    bool ok = false;
    const int code = settings.value(QLatin1String(key)).toString().toInt(&ok);
    // An outside code is rejected, not clamped: with range 1 to 4, 5 gives none.
    if (!ok || bounded(code) != code) {
        return std::nullopt;
    }
    return code;
}

double DoubleField::bounded(double value) const
{
    // The bounds have no more decimals than the field, so rounding keeps
    // the value within them.
    const double within = std::clamp(value, minimum, maximum);
    // With two decimals, 0.256 becomes 0.26.
    return QString::number(within, 'f', decimals).toDouble();
}

double DoubleField::widgetValue(const QSettings& settings) const
{
    return storedNumber(settings, key).value_or(defaultValue);
}

double DoubleField::readerValue(const QSettings& settings, double absentValue) const
{
    const std::optional<double> stored = storedNumber(settings, key);
    return stored ? bounded(*stored) : absentValue;
}
