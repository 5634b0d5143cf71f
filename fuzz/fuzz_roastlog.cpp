// Feeds arbitrary bytes to the roast-log reader. Whatever it keeps must be
// writable, and what is written must read back into as many columns.

#include "batch/Batch.h"

#include <QBuffer>
#include <QByteArray>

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

void load(Batch& batch, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    batch.loadBatch(&buffer);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Batch batch;
    load(batch, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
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
