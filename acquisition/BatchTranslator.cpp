/*
 * Turns the time difference between a rise in the reference and the same rise in the live readings
 * into a shift of one of the two batches. Loading the reference stores where its column crosses
 * the threshold; each live reading is then compared with the one before it, and a rise leads to
 * setTranslation, which moves the batches and announces the result. The stored crossing is worked
 * out only on loading, so threshold and skip have to be in place by then. translateImmediately
 * bypasses the stored crossing and searches the reference for the latest live value instead.
 */
#include "acquisition/BatchTranslator.h"

#include "batch/Batch.h"
#include "batch/ValueColumn.h"

#include <limits>

// findRisingThreshold returns the column's last time both for a crossing
// there and for no crossing at all; only the values around the answer tell.
static bool risesThrough(ValueColumn* column, double threshold, qint64 start, qint64 at)
{
    // The test below reads the value at at - 1, which has to lie within the searched range too.
    if (at <= start) {
        return false;
    }
    // Reaching the threshold exactly counts: with a threshold of 300, the values 299.5 and 300 are
    // a crossing, while 300 and 301 are not.
    return column->value(at - 1).toDouble() < threshold
        && threshold <= column->value(at).toDouble();
}

// The threshold starts as the smallest positive normal double, just above zero. The last value
// starts at the largest double so that the first live reading cannot pass for a rise.
BatchTranslator::BatchTranslator()
    : m_threshold(std::numeric_limits<double>::min())
    , m_lastValue(std::numeric_limits<double>::max())
{
}

void BatchTranslator::setBatches(Batch* live, Batch* reference)
{
    // Runs before m_liveBatch is replaced, because the old column is found through it. A batch
    // being replaced must therefore still exist.
    if (m_liveBatch && live != m_liveBatch) {
        if (ValueColumn* old = valueColumn(m_liveBatch)) {
            disconnect(old, nullptr, this, nullptr);
        }
    }
    if (m_referenceBatch && reference != m_referenceBatch) {
        disconnect(m_referenceBatch, nullptr, this, nullptr);
    }
    // Without a column name the live batch is not even stored, so a later call with the same batch
    // can still connect it.
    if (live != m_liveBatch && !m_column.isEmpty()) {
        m_liveBatch = live;
        if (ValueColumn* column = valueColumn(m_liveBatch)) {
            connect(column, &ValueColumn::measurementReceived, this,
                    &BatchTranslator::liveMeasurementReceived);
        }
    }
    // The reference needs no column yet, as its column is looked up when it reports that it has
    // loaded.
    if (reference != m_referenceBatch) {
        m_referenceBatch = reference;
        if (m_referenceBatch) {
            connect(m_referenceBatch, &Batch::batchLoaded, this,
                    &BatchTranslator::referenceBatchLoaded);
        }
    }
}

int BatchTranslator::skip() const
{
    return m_skip;
}

int BatchTranslator::translation() const
{
    return m_translation;
}

double BatchTranslator::threshold() const
{
    return m_threshold;
}

QString BatchTranslator::column() const
{
    return m_column;
}

bool BatchTranslator::autoTranslation() const
{
    return m_autoTranslation;
}

void BatchTranslator::setColumn(QString column)
{
    m_column = column;
}

void BatchTranslator::setSkip(int s)
{
    if (s != m_skip) {
        m_skip = s;
        emit skipChanged(s);
    }
}

void BatchTranslator::setThreshold(double t)
{
    if (t != m_threshold) {
        m_threshold = t;
        emit thresholdChanged(t);
    }
}

void BatchTranslator::setAutoTranslation(bool autoEnabled)
{
    m_autoTranslation = autoEnabled;
}

void BatchTranslator::setTranslation(int t)
{
    // Without both batches the value is dropped, not kept for later.
    if (t == m_translation || !m_liveBatch || !m_referenceBatch) {
        return;
    }
    // Shifts are passed on as zero or more: -5000 gives the live batch 5000 and the reference 0,
    // while 5000 gives the live batch 0 and the reference 5000. Widening before the negation keeps
    // the lowest int from overflowing.
    if (t <= 0) {
        m_liveBatch->translate(-static_cast<qint64>(t));
        m_referenceBatch->translate(0);
    } else {
        m_liveBatch->translate(0);
        m_referenceBatch->translate(t);
    }
    m_translation = t;
    emit translationChanged(t);
}

void BatchTranslator::liveMeasurementReceived(Measurement m)
{
    if (m.time >= m_skip && m_referenceBatch && m_autoTranslation && m_lastValue < m_threshold
        && m_threshold < m.value) {
        // A crossing at 0 or at the reference's last time is not used for lining up.
        if (m_referenceCrossingFound && m_referenceCrossing != m_referenceBatch->maxTime()
            && m_referenceCrossing != 0) {
            // A live rise at 95000 against a reference crossing at 90000 gives 5000, which moves
            // the reference later.
            setTranslation(static_cast<int>(m.time - m_referenceCrossing));
        }
    }
    // Updated for readings that were not tested as well, so the first one past the skip time has a
    // true predecessor.
    m_lastValue = m.value;
}

void BatchTranslator::referenceBatchLoaded()
{
    if (ValueColumn* column = valueColumn(m_referenceBatch)) {
        m_referenceCrossing = column->findRisingThreshold(m_threshold, m_skip);
        m_referenceCrossingFound = risesThrough(column, m_threshold, m_skip, m_referenceCrossing);
    }
    // A crossing of 0 gives nothing to line up with, so a shift left from before is taken back.
    if (m_referenceCrossing == 0 && m_translation != 0 && m_liveBatch && m_referenceBatch) {
        m_liveBatch->translate(0);
        m_referenceBatch->translate(0);
        m_translation = 0;
        emit translationChanged(0);
    }
}

void BatchTranslator::translateImmediately()
{
    ValueColumn* reference = valueColumn(m_referenceBatch);
    ValueColumn* live = valueColumn(m_liveBatch);
    if (!reference || !live) {
        return;
    }
    const qint64 latest = live->maxTime();
    const QVariant latestValue = live->value(latest);
    // An empty live column has no latest value to line up.
    if (!latestValue.isValid()) {
        return;
    }
    const double x = latestValue.toDouble();
    const qint64 crossing = reference->findRisingThreshold(x, m_skip);
    if (!risesThrough(reference, x, m_skip, crossing)) {
        return;
    }
    // If the live batch reads 250 at 60000 and the reference rises through 250 at 70000, the
    // result is -10000 and the live batch moves later.
    setTranslation(static_cast<int>(latest - crossing));
}

ValueColumn* BatchTranslator::valueColumn(Batch* batch) const
{
    // Callers rely on null for a missing batch, an unset name and a column that is not a
    // ValueColumn alike.
    if (!batch || m_column.isEmpty()) {
        return nullptr;
    }
    return qobject_cast<ValueColumn*>(batch->getColumn(m_column));
}
