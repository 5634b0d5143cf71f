#ifndef PHIDGET22_H
#define PHIDGET22_H

#include "acquisition/Device.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

struct DeviceSettings;
class Channel;
class Clock;
class Phidget22Wrapper;

// One Phidget22 temperature input (thermocouple or RTD), chosen by serial
// number, hub port and channel index. The library reports degrees Celsius
// on its own threads; the single channel carries degrees Fahrenheit.
class Phidget22 : public Device
{
    Q_OBJECT

public:
    Phidget22(Clock* clock, const QString& settingsGroup);
    // From the device group's keys as already read.
    Phidget22(Clock* clock, const QString& settingsGroup, const DeviceSettings& device);
    ~Phidget22() override;

    Channel* getChannel(int index) override;
    int channelCount() override;

    // Configures the sensor from the settings; the library calls for it on
    // every attach, so changes made in the meantime apply.
    void initChannelSettings();

    // What the value callback needs, read on the library's thread.
    struct ValueContext
    {
        Clock* clock;
        Channel* channel;
    };

private:
    void closeSensor();

    Clock* m_clock;
    Channel* m_channel;
    void* m_sensor = nullptr;
    QString m_settingsGroup;
    Phidget22Wrapper* m_wrapper = nullptr;
    // One per attach; kept until the sensor is closed, since the library may
    // still use the latest.
    QList<std::shared_ptr<ValueContext>> m_contexts;
    QMutex m_contextsMutex;
};

void Phidget22AttachCallback(void* sensor, void* context);
void Phidget22ValueCallback(void* sensor, void* context, double temperature);

#endif
