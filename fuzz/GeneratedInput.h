#ifndef GENERATEDINPUT_H
#define GENERATEDINPUT_H

#include "util/TextHelpers.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>

// Far beyond what the fuzzer's own inputs reach and a few times what a roast
// writes, yet small enough that a reader whose cost grows with the document
// stays well within the fuzz run's time limit.
constexpr qsizetype largestGeneratedDocument = 4 * 1024 * 1024;

// A fuzz input that starts with the byte 0x01 stands for a larger document,
// so that the fuzzer can try markup repeated far beyond any input it
// mutates, where costs that grow faster than the document show: three bytes
// of a repeat count (most significant first), then a head, a unit and a
// tail separated by NUL bytes. The document is the head, the unit repeated
// as often as fits into largestGeneratedDocument, and the tail. In each
// repetition a byte 0x02 of the unit becomes the repetition's number and a
// byte 0x03 that number of milliseconds as a roast-log time, so that names
// and times can differ. Any other input is the document itself.
inline QByteArray generatedDocument(QByteArrayView input)
{
    if (input.size() < 4 || input.at(0) != '\x01') {
        return input.toByteArray();
    }
    const qsizetype count =
        (qsizetype(uchar(input.at(1))) << 16) | (uchar(input.at(2)) << 8) | uchar(input.at(3));
    const QByteArrayView parts = input.sliced(4);
    const qsizetype first = parts.indexOf('\0');
    const qsizetype second = first < 0 ? -1 : parts.indexOf('\0', first + 1);
    if (second < 0) {
        return input.toByteArray();
    }
    const QByteArrayView unit = parts.sliced(first + 1, second - first - 1);
    const QByteArrayView tail = parts.sliced(second + 1);
    const qsizetype room = std::max<qsizetype>(0, largestGeneratedDocument - tail.size());
    QByteArray document = parts.first(first).toByteArray();
    document.reserve(room + tail.size());
    for (qsizetype i = 0; i < count && !unit.isEmpty(); ++i) {
        const qsizetype before = document.size();
        for (const char c : unit) {
            if (c == '\x02') {
                document += QByteArray::number(i);
            } else if (c == '\x03') {
                document += formatSerializedTime(i).toLatin1();
            } else {
                document += c;
            }
        }
        // Whole repetitions only: a cut one would end the document in a
        // fault of its own before anything repeated had cost much.
        if (document.size() > room) {
            document.truncate(before);
            break;
        }
    }
    return document + tail.toByteArray();
}

#endif
