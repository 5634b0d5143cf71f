#ifndef DI145WORKER_H
#define DI145WORKER_H

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class Clock;
class QTimer;

// Lives in a DI-145 device's own thread and owns its serial port: opens it,
// sends the start command, assembles CR-terminated lines and hands the
// newest scan line of every read back to the device. A port that fails is
// retried after a pause that grows while it keeps failing; the log hears of
// each change between answering and failing once, not of every attempt.
class DI145Worker : public QObject
{
    Q_OBJECT

public:
    // A line without its carriage return that grows beyond this is not
    // something the unit sends; it is dropped so that a noisy or wrong
    // device on the port cannot make the buffer grow without end.
    static constexpr int maximumLineLength = 1024;
    // The first retry comes after retryInterval; each further one waits
    // twice as long as the one before, up to maximumRetryInterval.
    static constexpr int retryInterval = 1000;
    static constexpr int maximumRetryInterval = 5000;
    // An open port on which no scan line arrived for this long is not
    // answering either.
    static constexpr int silenceLimit = 2000;

    DI145Worker(const QString& port, const QByteArray& command, Clock* clock);
    ~DI145Worker() override;

signals:
    void scanLine(qlonglong timestamp, QByteArray scanline);
    void error(QSerialPort::SerialPortError error);
    // The unit started or stopped answering: scan lines arrive, or the port
    // failed or fell silent.
    void answeringChanged(bool answering);

public slots:
    void endRead();
    void init();
    void read();
    void reset();

private:
    void openPort();
    void handleError(QSerialPort::SerialPortError serialError);
    void scheduleRetry();
    void noteFault(QSerialPort::SerialPortError fault);
    void noteAnswer();
    void setAnswering(bool answering);

    QSerialPort* m_port = nullptr;
    QByteArray m_buffer;
    QString m_portName;
    QByteArray m_startCommand;
    Clock* m_clock;
    QTimer* m_retryTimer = nullptr;
    QTimer* m_silenceTimer = nullptr;
    int m_nextRetry = retryInterval;
    int m_openings = 0;
    // The fault the log was last told of, NoError while the unit answers;
    // TimeoutError stands for an open port that fell silent.
    QSerialPort::SerialPortError m_loggedFault = QSerialPort::NoError;
    // Not known to fail until it does, as the device starts out.
    bool m_answering = true;
    bool m_stopped = false;
};

#endif
