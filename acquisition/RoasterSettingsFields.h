#ifndef ROASTERSETTINGSFIELDS_H
#define ROASTERSETTINGSFIELDS_H

#include <algorithm>
#include <optional>

class QSettings;

// A number of the per-roaster settings tree: its key, what the widget that
// edits it shows when the key is absent, and the range that widget offers.
// A stored value that reads as no number (a hand-edited file) counts as
// absent.
struct IntField
{
    const char* key;
    int defaultValue;
    int minimum;
    int maximum;

    constexpr int bounded(int value) const { return std::clamp(value, minimum, maximum); }
    // As the widget loads it: the stored number, or the default; the widget
    // brings it into its range.
    int widgetValue(const QSettings& settings) const;
    // As the roaster takes it, which is how the configuration window would
    // have left it: within the range, or absentValue.
    int readerValue(const QSettings& settings, int absentValue) const;
    // For a choice of codes: the stored code when it is one of the range,
    // otherwise none, as the choice would show none.
    std::optional<int> choiceValue(const QSettings& settings) const;
};

// As IntField, for a number the widget shows with a fixed count of decimals.
struct DoubleField
{
    const char* key;
    double defaultValue;
    double minimum;
    double maximum;
    int decimals;

    // Rounded to the decimals and within the range, as the spin box that
    // edits it holds the value.
    double bounded(double value) const;
    double widgetValue(const QSettings& settings) const;
    double readerValue(const QSettings& settings, double absentValue) const;
};

#endif
