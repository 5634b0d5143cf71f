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
// newest scan line of every read back to the device.
class DI145Worker : public QObject
{
    Q_OBJECT

public:
    // A line without its carriage return that grows beyond this is not
    // something the unit sends; it is dropped so that a noisy or wrong
    // device on the port cannot make the buffer grow without end.
    static constexpr int maximumLineLength = 1024;

    DI145Worker(const QString& port, const QByteArray& command, Clock* clock);
    ~DI145Worker() override;

signals:
    void scanLine(qlonglong timestamp, QByteArray scanline);
    void error(QSerialPort::SerialPortError error);

public slots:
    void endRead();
    void init();
    void read();
    void reset();

private:
    void openPort();
    void handleError(QSerialPort::SerialPortError serialError);

    QSerialPort* m_port = nullptr;
    QByteArray m_buffer;
    QString m_portName;
    QByteArray m_startCommand;
    Clock* m_clock;
    QTimer* m_retryTimer = nullptr;
    bool m_stopped = false;
};

#endif
