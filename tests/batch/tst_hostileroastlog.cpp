// Roast logs built to cost a reader far more than their size are read, or
// refused, within generous bounds of time and memory: a busy machine passes,
// a reader whose cost grows with the square of what one element carries, or
// that expands what it reads without a limit, does not. The figures
// themselves are measured by bench_roastlog.

#include "batch/Batch.h"
#include "support/BatchShape.h"
#include "support/HostileRoastLogs.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

namespace {

// The process's resident memory in kilobytes, as /proc/self/status gives it
// under the key (VmRSS now, VmHWM its peak).
qint64 residentKilobytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Makes the current resident size the peak again, so that the next peak is
// that of what runs from here.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

const qint64 maximumMilliseconds = 3000;
const qint64 maximumMegabytes = 256;

} // namespace

class HostileRoastLogTest : public QObject
{
    Q_OBJECT

private slots:
    void boundedInTimeAndMemory_data();
    void boundedInTimeAndMemory();
};

void HostileRoastLogTest::boundedInTimeAndMemory_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("complete");
    for (const HostileRoastLog& log : hostileRoastLogs()) {
        QTest::newRow(qPrintable(log.name)) << log.document << log.shape << log.complete;
    }
}

void HostileRoastLogTest::boundedInTimeAndMemory()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, shape);
    QFETCH(bool, complete);

    Batch batch;
    QSignalSpy loaded(&batch, &Batch::batchLoaded);
    QBuffer buffer(&document);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(resetPeak());
    const qint64 before = residentKilobytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    batch.loadBatch(&buffer);
    const qint64 elapsed = timer.elapsed();
    const qint64 grown = (residentKilobytes("VmHWM") - before) / 1024;

    qInfo("%lld bytes in %lld ms, %lld MB", qlonglong(document.size()), elapsed, grown);
    QVERIFY2(elapsed < maximumMilliseconds, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    QVERIFY2(grown < maximumMegabytes, qPrintable(QStringLiteral("%1 MB").arg(grown)));
    QCOMPARE(batchShape(batch), shape);
    QCOMPARE(loaded.size(), complete ? 2 : 1);
}

MARVOK_TEST_MAIN(HostileRoastLogTest)
#include "tst_hostileroastlog.moc"
