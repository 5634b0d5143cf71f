// Feeds arbitrary bytes to the roast-log reader, or the larger document
// they stand for (GeneratedInput.h). Whatever it keeps must be searchable as
// a loaded reference is searched, writable, and what is written must read
// back into as many columns; the fuzz run's time limit holds each input to
// a reader whose cost grows no faster than the document.

#include "GeneratedInput.h"
#include "batch/Batch.h"
#include "batch/NoteColumn.h"
#include "batch/RoastLogBounds.h"
#include "batch/RoastLogTupleScanner.h"
#include "batch/ValueColumn.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

namespace {
// Writing is linear in the batch duration; beyond this it only slows the
// search down without exercising anything new.
const qint64 longestWrittenBatch = 60 * 1000;

int valueColumns(const Batch& batch)
{
    int count = 0;
    for (int index = 0; index < batch.columns(); ++index) {
        if (batch.columnType(index) != Series_Annotation) {
            ++count;
        }
    }
    return count;
}

// What the translator and the range timers ask of every loaded reference.
void search(const Batch& batch)
{
    for (int index = 0; index < batch.columns(); ++index) {
        const auto* column = qobject_cast<const ValueColumn*>(batch.getColumn(index));
        if (!column) {
            continue;
        }
        const QList<Measurement> values = column->measurements();
        const double first = values.isEmpty() ? 0.0 : values.constFirst().value;
        const qint64 end = column->maxTime();
        for (const double threshold : {300.0, first, -first}) {
            const qint64 found = column->findRisingThreshold(threshold, 0);
            if (found < 0 || found > end) {
                __builtin_trap();
            }
        }
    }
}

void load(Batch& batch, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    batch.loadBatch(&buffer);
}

// Where the reader hands the tuples of what it is given of the document
// (kept) to the scanner, as the reader finds it; -1 where it keeps them to
// the general reader.
qsizetype scannedTuplesStart(const QByteArray& kept)
{
    QXmlStreamReader xml(kept);
    while (xml.readNext() != QXmlStreamReader::DTD) {
        if (xml.hasError() || xml.atEnd()) {
            return -1;
        }
    }
    if (xml.dtdName() == QLatin1String("roastlog")) {
        return -1;
    }
    while (xml.name() != QLatin1String("roast")) {
        xml.readNext();
        if (xml.hasError() || xml.atEnd()) {
            return -1;
        }
    }
    return RoastLogTupleScanner::tuplesStart(xml, kept);
}

// Everything a batch holds, to the bit.
QByteArray contents(const Batch& batch)
{
    QByteArray all;
    for (int index = 0; index < batch.columns(); ++index) {
        const BatchColumn* column = batch.getColumn(index);
        all += column->name().toUtf8() + '\0' + QByteArray::number(int(column->type()));
        if (const auto* values = qobject_cast<const ValueColumn*>(column)) {
            const QList<Measurement> measurements = values->measurements();
            all.append(reinterpret_cast<const char*>(measurements.constData()),
                       measurements.size() * qsizetype(sizeof(Measurement)));
        }
        for (const Note& note : column->notes()) {
            all += QByteArray::number(note.time) + '\0' + note.text.toUtf8() + '\0';
        }
    }
    return all;
}
}

// The reader logs every document it stops early, which most inputs are.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray document =
        generatedDocument(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    Batch batch;
    load(batch, document);
    search(batch);
    // Tuples the scanner read must read alike through the general reader,
    // which a comment where they start leaves them to. What the reader is
    // given of a document reads as the document does.
    const QByteArray kept = RoastLogBounds::kept(document, RoastLogBounds::check(document));
    const qsizetype start = scannedTuplesStart(kept);
    if (start >= 0) {
        Batch general;
        load(general, QByteArray(kept).insert(start, "<!---->"));
        if (contents(general) != contents(batch)) {
            __builtin_trap();
        }
    }
    if (batch.untranslatedMaxTime() > longestWrittenBatch) {
        return 0;
    }
    const QByteArray written = batch.serialize();
    Batch reread;
    load(reread, written);
    if (valueColumns(reread) != valueColumns(batch)) {
        __builtin_trap();
    }
    return 0;
}
