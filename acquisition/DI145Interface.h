#ifndef DI145INTERFACE_H
#define DI145INTERFACE_H

#include "acquisition/Device.h"

#include <QByteArray>
#include <QList>
#include <QThread>

struct DeviceConfiguration;
class Channel;
class Clock;
class DI145Worker;

// A DATAQ DI-145 unit on a serial port: one channel per enabled input, fed
// from the scan lines that its worker thread reads.
class DI145Interface : public Device
{
    Q_OBJECT

public:
    DI145Interface(Clock* clock, const QString& settingsGroup);
    // From the device's keys and its inputs' as already read.
    DI145Interface(Clock* clock, const DeviceConfiguration& configuration);
    ~DI145Interface() override;

    Channel* getChannel(int index) override;
    int channelCount() override;

    // The bytes that make the unit scan the given inputs (bit n-1 = input n).
    static QByteArray startCommand(int mask);

signals:
    void start();
    void stop();

public slots:
    void receiveScanline(qlonglong timestamp, QByteArray scanline);

private:
    void finish();

    Clock* m_clock;
    QList<Channel*> m_channels;
    QThread m_thread;
    DI145Worker* m_worker;
};

#endif
