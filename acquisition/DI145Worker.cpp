#include "acquisition/DI145Worker.h"

#include "acquisition/Clock.h"

#include <QDebug>
#include <QTimer>

namespace {
const int registered = [] {
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    return 0;
}();

constexpr char carriageReturn = '\r';
// Long enough for a couple of bytes on any port, short enough not to hold
// up a roaster that is being destroyed.
constexpr int stopWriteTimeout = 200;
}

DI145Worker::DI145Worker(const QString& port, const QByteArray& command, Clock* clock)
    : m_portName(port)
    , m_startCommand(command)
    , m_clock(clock)
{
    Q_UNUSED(registered);
}

DI145Worker::~DI145Worker()
{
    delete m_port;
}

void DI145Worker::init()
{
    if (m_stopped || m_port) {
        return;
    }
    // Named, so that a test can follow the pauses between attempts.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setObjectName(QStringLiteral("retryTimer"));
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &DI145Worker::reset);
    m_silenceTimer = new QTimer(this);
    m_silenceTimer->setSingleShot(true);
    m_silenceTimer->setInterval(silenceLimit);
    connect(m_silenceTimer, &QTimer::timeout, this,
            [this] { noteFault(QSerialPort::TimeoutError); });

    m_port = new QSerialPort(m_portName, this);
    connect(m_port, &QSerialPort::readyRead, this, &DI145Worker::read);
    connect(m_port, &QSerialPort::errorOccurred, this, &DI145Worker::error);
    connect(this, &DI145Worker::error, this, &DI145Worker::handleError);
    openPort();
}

void DI145Worker::openPort()
{
    ++m_openings;
    if (m_port->open(QIODevice::ReadWrite)) {
        m_port->write(m_startCommand);
        m_port->flush();
        m_silenceTimer->start();
    } else if (!m_retryTimer->isActive()) {
        // A failed open normally reports its error, which schedules the
        // retry; this covers the rare failure that reports none.
        setAnswering(false);
        scheduleRetry();
    }
}

void DI145Worker::scheduleRetry()
{
    // A port that keeps failing reports error after error; restarting the
    // timer on each would put the retry off for as long as they come.
    if (m_retryTimer->isActive()) {
        return;
    }
    m_retryTimer->start(m_nextRetry);
    m_nextRetry = qMin(2 * m_nextRetry, int(maximumRetryInterval));
}

void DI145Worker::noteFault(QSerialPort::SerialPortError fault)
{
    if (fault != m_loggedFault) {
        m_loggedFault = fault;
        if (fault == QSerialPort::TimeoutError) {
            qDebug().nospace() << "DI-145 on " << m_portName << ": no scan line for "
                               << silenceLimit << " ms";
        } else {
            qDebug().nospace() << "DI-145 on " << m_portName << ": " << fault
                               << ", retrying at most every " << maximumRetryInterval << " ms";
        }
    }
    setAnswering(false);
}

void DI145Worker::setAnswering(bool answering)
{
    if (answering != m_answering) {
        m_answering = answering;
        emit answeringChanged(answering);
    }
}

void DI145Worker::handleError(QSerialPort::SerialPortError serialError)
{
    if (serialError == QSerialPort::NoError || m_stopped) {
        return;
    }
    m_silenceTimer->stop();
    noteFault(serialError);
    // A port that has gone keeps signalling that it can be read, and every
    // read fails again; closed, it stays quiet until the retry. Not closed
    // from inside the port's own signal, and not once a retry has opened it
    // afresh in the meantime.
    QMetaObject::invokeMethod(
        this,
        [this, opening = m_openings] {
            if (opening == m_openings && m_port->isOpen()) {
                m_port->close();
            }
        },
        Qt::QueuedConnection);
    scheduleRetry();
}

void DI145Worker::read()
{
    const qint64 timestamp = m_clock->current();
    m_buffer.append(m_port->readAll());

    QByteArray newest;
    bool found = false;
    qsizetype start = 0;
    for (qsizetype end = m_buffer.indexOf(carriageReturn); end >= 0;
         end = m_buffer.indexOf(carriageReturn, start)) {
        const qsizetype length = end - start;
        if (length > 0 && length <= maximumLineLength && m_buffer.at(start) == 's') {
            newest = m_buffer.mid(start, length);
            found = true;
        }
        start = end + 1;
    }
    m_buffer.remove(0, start);
    if (m_buffer.size() > maximumLineLength) {
        qDebug() << "Dropped" << m_buffer.size() << "bytes without a line end";
        m_buffer.clear();
    }
    if (found) {
        noteAnswer();
        emit scanLine(timestamp, newest);
    }
}

void DI145Worker::noteAnswer()
{
    m_silenceTimer->start();
    m_nextRetry = retryInterval;
    if (m_loggedFault != QSerialPort::NoError) {
        m_loggedFault = QSerialPort::NoError;
        qDebug().nospace() << "DI-145 on " << m_portName << ": answering again";
    }
    setAnswering(true);
}

void DI145Worker::reset()
{
    if (m_stopped || !m_port) {
        return;
    }
    // Closing a port that never opened reports an error of its own, which
    // would start yet another retry a second after this one.
    if (m_port->isOpen()) {
        m_port->close();
    }
    // Whatever was received before the fault is the front of a line whose
    // end was lost; joined to the first bytes after reopening it would make
    // a wrong reading.
    m_buffer.clear();
    openPort();
}

void DI145Worker::endRead()
{
    m_stopped = true;
    if (m_retryTimer) {
        m_retryTimer->stop();
        m_silenceTimer->stop();
    }
    if (!m_port) {
        return;
    }
    if (m_port->isOpen()) {
        m_port->write("S0");
        m_port->flush();
        if (m_port->bytesToWrite() > 0) {
            m_port->waitForBytesWritten(stopWriteTimeout);
        }
    }
    m_port->close();
}
