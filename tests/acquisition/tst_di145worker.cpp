#include "acquisition/Clock.h"
#include "acquisition/DI145Worker.h"
#include "support/MessageCapture.h"
#include "support/PseudoTerminal.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// The worker is driven in the test's own thread here, against a
// pseudo-terminal the test writes to, so that every byte and its timing is
// under the test's control.
class DI145WorkerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendsStartCommandOnOpen();
    void assemblesLines_data();
    void assemblesLines();
    void lineCompletedByLaterRead();
    void overlongLineIsDroppedAndBufferBounded();
    void garbageNeverBreaksTheStream();
    void reopensAfterUnplugWithEmptyBuffer();
    void missingPortIsRetried();
    void emptyPortNameIsRetriedOnceASecond();
    void endReadSendsStopAndCloses();

private:
    void startWorker(const QString& port);
    QList<QByteArray> lines() const;

    QTemporaryDir m_directory;
    QString m_link;
    QElapsedTimer m_timer;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<PseudoTerminal> m_terminal;
    std::unique_ptr<DI145Worker> m_worker;
    std::unique_ptr<QSignalSpy> m_spy;
};

void DI145WorkerTest::init()
{
    static int serial = 0;
    // Serial-port lock files are named after the link, so every test gets
    // a link name of its own.
    m_link = m_directory.filePath(
        QStringLiteral("di145-worker-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial));
    m_timer.start();
    m_clock = std::make_unique<Clock>(&m_timer);
    m_terminal = std::make_unique<PseudoTerminal>(m_link);
    QVERIFY(m_terminal->isOpen());
}

void DI145WorkerTest::cleanup()
{
    m_spy.reset();
    m_worker.reset();
    m_terminal.reset();
}

void DI145WorkerTest::startWorker(const QString& port)
{
    m_worker = std::make_unique<DI145Worker>(port, QByteArray("H0C5S1"), m_clock.get());
    m_spy = std::make_unique<QSignalSpy>(m_worker.get(), &DI145Worker::scanLine);
    m_worker->init();
}

QList<QByteArray> DI145WorkerTest::lines() const
{
    QList<QByteArray> result;
    for (const QList<QVariant>& arguments : *m_spy) {
        result.append(arguments.at(1).toByteArray());
    }
    return result;
}

void DI145WorkerTest::sendsStartCommandOnOpen()
{
    startWorker(m_link);
    QCOMPARE(m_terminal->readAvailable(6), QByteArray("H0C5S1"));
}

void DI145WorkerTest::assemblesLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("one line") << QByteArray("s 1 2 x\r") << QList<QByteArray>{"s 1 2 x"};
    QTest::newRow("two lines, newest wins")
        << QByteArray("s 1 x\rs 2 x\r") << QList<QByteArray>{"s 2 x"};
    QTest::newRow("other lines dropped")
        << QByteArray("hello\rs 3 x\r\r99\r") << QList<QByteArray>{"s 3 x"};
    QTest::newRow("no scan line") << QByteArray("a\r\rb\r") << QList<QByteArray>{};
    QTest::newRow("incomplete tail kept back")
        << QByteArray("s 4 x\rs 5") << QList<QByteArray>{"s 4 x"};
}

void DI145WorkerTest::assemblesLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, expected);
    startWorker(m_link);
    m_terminal->readAvailable(6);
    m_terminal->write(bytes);
    // A final marker line proves the reads are done, whatever they held.
    QTest::qWait(100);
    m_terminal->write("\rs end x\r");
    QTRY_VERIFY(!m_spy->isEmpty() && lines().constLast() == "s end x");
    QList<QByteArray> got = lines();
    got.removeLast();
    QCOMPARE(got, expected);
}

void DI145WorkerTest::lineCompletedByLaterRead()
{
    startWorker(m_link);
    m_terminal->readAvailable(6);
    m_terminal->write("s 12 3");
    QTest::qWait(200);
    QVERIFY(m_spy->isEmpty());
    const qint64 before = m_clock->current();
    m_terminal->write("4 x\r");
    QTRY_COMPARE(m_spy->size(), 1);
    QCOMPARE(m_spy->at(0).at(1).toByteArray(), QByteArray("s 12 34 x"));
    // Stamped when the line became complete, not when it began.
    QVERIFY(m_spy->at(0).at(0).toLongLong() >= before);
}

void DI145WorkerTest::overlongLineIsDroppedAndBufferBounded()
{
    startWorker(m_link);
    m_terminal->readAvailable(6);
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression(QStringLiteral("^Dropped \\d+ bytes without a line end$")));
    // Starts like a scan line, so that gluing it to what follows would show.
    m_terminal->write("s " + QByteArray(DI145Worker::maximumLineLength * 4, '9'));
    QTest::qWait(200);
    m_terminal->write("\rs 7 x\r");
    QTRY_COMPARE(lines(), QList<QByteArray>{"s 7 x"});
    // A complete line too long for any unit is not a scan line either.
    m_terminal->write("s " + QByteArray(DI145Worker::maximumLineLength, '1') + "\rs 8 x\r");
    QTRY_COMPARE(lines(), (QList<QByteArray>{"s 7 x", "s 8 x"}));
}

void DI145WorkerTest::garbageNeverBreaksTheStream()
{
    startWorker(m_link);
    m_terminal->readAvailable(6);
    QRandomGenerator random(20);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (char& byte : noise) {
        byte = char(random.bounded(256));
    }
    m_terminal->write(noise);
    m_terminal->write("\rs 9 x\r");
    QTRY_VERIFY(!m_spy->isEmpty() && lines().constLast() == "s 9 x");
}

void DI145WorkerTest::reopensAfterUnplugWithEmptyBuffer()
{
    startWorker(m_link);
    QCOMPARE(m_terminal->readAvailable(6), QByteArray("H0C5S1"));
    m_terminal->write("s 1");
    QTest::qWait(100);
    m_terminal->close();

    // Plugged back in on the same path: the worker finds it on its own.
    m_terminal = std::make_unique<PseudoTerminal>(m_link);
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += m_terminal->readAvailable()).contains("H0C5S1"), 5000);
    QCOMPARE(received, QByteArray("H0C5S1"));
    // Glued to the "s 1" from before the fault this would read as 123.
    m_terminal->write("23 x\r");
    QTest::qWait(200);
    m_terminal->write("s 5 x\r");
    QTRY_COMPARE(lines(), QList<QByteArray>{"s 5 x"});
}

void DI145WorkerTest::missingPortIsRetried()
{
    const QString later = m_link + QStringLiteral("-later");
    startWorker(later);
    QTest::qWait(300);
    PseudoTerminal terminal(later);
    QVERIFY(terminal.isOpen());
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += terminal.readAvailable()).contains("H0C5S1"), 5000);
    QCOMPARE(received, QByteArray("H0C5S1"));
}

void DI145WorkerTest::emptyPortNameIsRetriedOnceASecond()
{
    MessageCapture capture;
    startWorker(QString());
    QTest::qWait(3500);
    // Logged and retried, but not in a tight loop.
    const QStringList errors = capture.messages().filter(QStringLiteral("QSerialPort::"));
    QVERIFY2(errors.size() >= 2 && errors.size() <= 5, qPrintable(errors.join(QLatin1Char('\n'))));
    m_worker->endRead();
    capture.clear();
    QTest::qWait(1500);
    QVERIFY(capture.messages().isEmpty());
}

void DI145WorkerTest::endReadSendsStopAndCloses()
{
    startWorker(m_link);
    QCOMPARE(m_terminal->readAvailable(6), QByteArray("H0C5S1"));
    m_worker->endRead();
    QCOMPARE(m_terminal->readAvailable(2), QByteArray("S0"));
    // Closed and stopped for good: no line is read, no retry reopens it.
    m_terminal->write("s 1 x\r");
    QTest::qWait(1500);
    QVERIFY(m_spy->isEmpty());
    QCOMPARE(m_terminal->readAvailable(0, 0), QByteArray());
}

MARVOK_TEST_MAIN(DI145WorkerTest)
#include "tst_di145worker.moc"
