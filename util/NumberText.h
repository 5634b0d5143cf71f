#ifndef NUMBERTEXT_H
#define NUMBERTEXT_H

#include <QtGlobal>

// Number texts written straight into a byte buffer, for writing large
// documents without a string per number. Each writes at most
// numberTextCapacity bytes at `out` and returns the end of what it wrote.
constexpr int numberTextCapacity = 32;

// As QString::number(value, 'g', QLocale::FloatingPointShortest) writes it:
// the shortest text that reads back as the same number, in fixed or
// exponent form, whichever is shorter. Not for infinities or NaN.
char* writeShortestDouble(char* out, double value);

// As formatSerializedTime writes it: "minutes:seconds.milliseconds", with
// at least two digits of minutes.
char* writeSerializedTime(char* out, qint64 milliseconds);

#endif
