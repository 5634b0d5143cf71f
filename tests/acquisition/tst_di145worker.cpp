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
#include <QTimer>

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
    void retryPauseGrowsAndIsLoggedOnce();
    void answerStartsThePausesAgain();
    void silentUnitIsNotAnswering();
    void endReadSendsStopAndCloses();

private:
    void startWorker(const QString& port);
    QList<QByteArray> lines() const;
    QTimer* retryTimer() const;
    // Lets the worker take everything written so far off the line.
    void drain();
    // What the retry timer would do when it fires, at once.
    void retryNow();

    QTemporaryDir m_directory;
    QString m_link;
    QElapsedTimer m_timer;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<PseudoTerminal> m_terminal;
    std::unique_ptr<DI145Worker> m_worker;
    std::unique_ptr<QSignalSpy> m_spy;
    std::unique_ptr<QSignalSpy> m_answering;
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
    m_answering.reset();
    m_worker.reset();
    m_terminal.reset();
}

void DI145WorkerTest::startWorker(const QString& port)
{
    m_worker = std::make_unique<DI145Worker>(port, QByteArray("H0C5S1"), m_clock.get());
    m_spy = std::make_unique<QSignalSpy>(m_worker.get(), &DI145Worker::scanLine);
    m_answering = std::make_unique<QSignalSpy>(m_worker.get(), &DI145Worker::answeringChanged);
    m_worker->init();
}

QTimer* DI145WorkerTest::retryTimer() const
{
    return m_worker->findChild<QTimer*>(QStringLiteral("retryTimer"));
}

void DI145WorkerTest::drain()
{
    // The bytes reach the line a moment after they were written; the
    // worker, which reads in this thread, has taken them once the port has
    // signalled them and nothing is left.
    QSignalSpy reads(m_worker->findChild<QSerialPort*>(), &QSerialPort::readyRead);
    QVERIFY(reads.wait());
    QTRY_COMPARE(m_terminal->unread(), 0);
}

void DI145WorkerTest::retryNow()
{
    retryTimer()->stop();
    m_worker->reset();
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
    // Read apart from the marker line, whose arrival then proves the reads
    // are done, whatever they held.
    drain();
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
    drain();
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
    drain();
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
    drain();
    m_terminal->close();

    // Plugged back in on the same path: the worker finds it on its own.
    m_terminal = std::make_unique<PseudoTerminal>(m_link);
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += m_terminal->readAvailable()).contains("H0C5S1"), 5000);
    QCOMPARE(received, QByteArray("H0C5S1"));
    // Glued to the "s 1" from before the fault this would read as 123.
    m_terminal->write("23 x\r");
    drain();
    m_terminal->write("s 5 x\r");
    QTRY_COMPARE(lines(), QList<QByteArray>{"s 5 x"});
}

void DI145WorkerTest::missingPortIsRetried()
{
    const QString later = m_link + QStringLiteral("-later");
    startWorker(later);
    // The first attempt has failed by the time init returns.
    QCOMPARE(m_answering->size(), 1);
    QCOMPARE(m_answering->constFirst().at(0).toBool(), false);
    QVERIFY(retryTimer()->isActive());
    PseudoTerminal terminal(later);
    QVERIFY(terminal.isOpen());
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += terminal.readAvailable()).contains("H0C5S1"), 5000);
    QCOMPARE(received, QByteArray("H0C5S1"));
}

void DI145WorkerTest::retryPauseGrowsAndIsLoggedOnce()
{
    MessageCapture capture;
    startWorker(m_link + QStringLiteral("-absent"));
    QList<int> pauses{retryTimer()->interval()};
    for (int attempt = 0; attempt < 4; ++attempt) {
        retryNow();
        QVERIFY(retryTimer()->isActive());
        pauses.append(retryTimer()->interval());
    }
    QCOMPARE(pauses, (QList<int>{1000, 2000, 4000, 5000, 5000}));
    // Five failed attempts, one line: the port is missing, and stays so.
    const QStringList errors = capture.messages().filter(QStringLiteral("QSerialPort::"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.constFirst().contains(QStringLiteral("DeviceNotFoundError")),
             qPrintable(errors.constFirst()));

    m_worker->endRead();
    QVERIFY(!retryTimer()->isActive());
}

void DI145WorkerTest::answerStartsThePausesAgain()
{
    MessageCapture capture;
    const QString later = m_link + QStringLiteral("-later");
    startWorker(later);
    retryNow();
    retryNow();
    QCOMPARE(retryTimer()->interval(), 4000);

    PseudoTerminal terminal(later);
    retryNow();
    QCOMPARE(terminal.readAvailable(6), QByteArray("H0C5S1"));
    terminal.write("s 1 x\r");
    QTRY_COMPARE(m_spy->size(), 1);
    QCOMPARE(m_answering->size(), 2);
    QCOMPARE(m_answering->constLast().at(0).toBool(), true);

    // Gone again: the first pause is the short one once more.
    terminal.close();
    QTRY_COMPARE(m_answering->size(), 3);
    QCOMPARE(m_answering->constLast().at(0).toBool(), false);
    QCOMPARE(retryTimer()->interval(), 1000);
    const QStringList messages = capture.messages().filter(QStringLiteral("DI-145 on"));
    QCOMPARE(messages.size(), 3);
    QVERIFY2(messages.at(1).endsWith(QStringLiteral("answering again")),
             qPrintable(messages.at(1)));
}

void DI145WorkerTest::silentUnitIsNotAnswering()
{
    MessageCapture capture;
    startWorker(m_link);
    QCOMPARE(m_terminal->readAvailable(6), QByteArray("H0C5S1"));
    QVERIFY(m_answering->isEmpty());
    // Open, but nothing comes.
    QVERIFY(m_answering->wait(DI145Worker::silenceLimit * 5));
    QCOMPARE(m_answering->constFirst().at(0).toBool(), false);
    QCOMPARE(capture.messages().filter(QStringLiteral("no scan line")).size(), 1);
    m_terminal->write("s 2 x\r");
    QTRY_COMPARE(m_answering->size(), 2);
    QCOMPARE(m_answering->constLast().at(0).toBool(), true);
    QCOMPARE(lines(), QList<QByteArray>{"s 2 x"});
}

void DI145WorkerTest::endReadSendsStopAndCloses()
{
    startWorker(m_link);
    QCOMPARE(m_terminal->readAvailable(6), QByteArray("H0C5S1"));
    m_worker->endRead();
    QCOMPARE(m_terminal->readAvailable(2), QByteArray("S0"));
    // Closed and stopped for good: no line is read, no retry is pending to
    // reopen it, and one asked for now does nothing.
    QVERIFY(!retryTimer()->isActive());
    m_terminal->write("s 1 x\r");
    m_worker->reset();
    QCoreApplication::processEvents();
    QVERIFY(m_spy->isEmpty());
    QTRY_COMPARE(m_terminal->unread(), 6);
    QCOMPARE(m_terminal->readAvailable(0, 0), QByteArray());
}

MARVOK_TEST_MAIN(DI145WorkerTest)
#include "tst_di145worker.moc"
