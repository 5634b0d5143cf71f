/*
 * Writes numbers as text straight into the caller's buffer, returning the position after the last
 * byte so that calls can be chained; no terminating zero is added. Doubles are reduced to their
 * shortest digits and an exponent, from which the shorter notation is built, while times are put
 * together from zero-padded fields.
 */
#include "util/NumberText.h"

#include "util/TextHelpers.h"

#include <QString>

#include <charconv>
#include <cstring>

namespace {

char* writeDigits(char* out, const char* digits, int count)
{
    std::memcpy(out, digits, size_t(count));
    return out + count;
}

// Pads 7 to "007" at width 3 but never cuts a longer number. The number must not be negative, as
// the zeros would land before its sign.
char* writePadded(char* out, qint64 number, int width)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const int count = int(end - digits);
    for (int i = count; i < width; ++i)
        *out++ = '0';
    return writeDigits(out, digits, count);
}

} // namespace

char* writeShortestDouble(char* out, double value)
{
    if (value == 0.0) {
        // Negative zero too is written "0".
        *out = '0';
        return out + 1;
    }
    // The shortest digits that read back as the value come from the
    // scientific form, d.ddde±x; fixed notation of the same digits pads
    // with zeros where std::to_chars would write exact digits.
    char scientific[numberTextCapacity];
    const char* const end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific)
                                .ptr;
    const char* p = scientific;
    if (*p == '-')
        *out++ = *p++;
    // Shortest digits for a double number at most 17.
    char digits[20];
    int count = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    int exponent = 0;
    // std::from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    // Fixed: digits with the point moved, or after "0." and zeros.
    const int fixedLength = exponent >= 0
        ? std::max(count, exponent + 1) + (count > exponent + 1 ? 1 : 0)
        : 2 + (-exponent - 1) + count;
    const int absExponent = exponent < 0 ? -exponent : exponent;
    const int exponentDigits = absExponent >= 100 ? 3 : 2;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    // A tie goes to fixed: 0.00012 takes 7 characters either way and stays fixed, while 100000 (6)
    // becomes 1e+05 (5). The sign is already written and counts in neither length.
    if (fixedLength <= scientificLength) {
        if (exponent >= 0) {
            const int whole = exponent + 1;
            if (count <= whole) {
                out = writeDigits(out, digits, count);
                for (int i = count; i < whole; ++i)
                    *out++ = '0';
            } else {
                // 12.5 has digits 125 and exponent 1, so two digits go before the point and one
                // after.
                out = writeDigits(out, digits, whole);
                *out++ = '.';
                out = writeDigits(out, digits + whole, count - whole);
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            // Exponent -4 puts three zeros between the point and the first digit.
            for (int i = 1; i < -exponent; ++i)
                *out++ = '0';
            out = writeDigits(out, digits, count);
        }
        return out;
    }
    *out++ = digits[0];
    if (count > 1) {
        *out++ = '.';
        out = writeDigits(out, digits + 1, count - 1);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    return writePadded(out, absExponent, 2);
}

// 75250 becomes "01:15.250"; from 100 minutes on, the minutes simply take more digits.
char* writeSerializedTime(char* out, qint64 milliseconds)
{
    if (milliseconds < 0) {
        // Not written by the roast log; the general form keeps its signs.
        const QByteArray text = formatSerializedTime(milliseconds).toLatin1();
        return writeDigits(out, text.constData(), int(text.size()));
    }
    out = writePadded(out, milliseconds / 60000, 2);
    *out++ = ':';
    out = writePadded(out, (milliseconds % 60000) / 1000, 2);
    *out++ = '.';
    return writePadded(out, milliseconds % 1000, 3);
}
