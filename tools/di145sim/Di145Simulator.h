#ifndef DI145SIMULATOR_H
#define DI145SIMULATOR_H

#include "Waveform.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>

class QSocketNotifier;

// A DI-145 unit behind a pseudo-terminal. The slave side is published under
// a fixed path (a symlink), so that a driver can be pointed at the path and
// find the unit again after it was unplugged and plugged back in.
class Di145Simulator : public QObject
{
    Q_OBJECT

public:
    Di145Simulator(const QString& linkPath, const QString& logPath, QObject* parent = nullptr);
    ~Di145Simulator() override;

    void setRate(double hertz);
    void setDecimals(int decimals);
    // One waveform per input, in input order; inputs without their own use
    // the last one given.
    void setWaveforms(const QList<Waveform>& waveforms);

    bool plug(QString* error);
    // Control commands, as read from standard input or a schedule:
    // "bad", "garbage N", "overlong N", "nocr", "unplug [MS]", "plug", "quit".
    // Returns false for text that is not a command.
    bool control(const QString& command);

private:
    void unplug();
    void receive();
    void takeCommands(bool flushPartial);
    void sendScan();
    void send(const QByteArray& bytes);
    QByteArray scanLine() const;
    void log(const QByteArray& kind, const QByteArray& text);

    QString m_linkPath;
    QFile m_log;
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_slaveName;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_received;
    QTimer m_partialTimer;
    QTimer m_scanTimer;
    QTimer m_replugTimer;
    QElapsedTimer m_uptime;
    QList<Waveform> m_waveforms;
    int m_mask = 0;
    int m_decimals = 0;
    quint32 m_scanCount = 0;
    int m_pendingBad = 0;
    QRandomGenerator m_random;
};

#endif
