#ifndef DEVICE_H
#define DEVICE_H

#include <QObject>
#include <QString>

class Channel;
class Clock;

// The base of the device drivers. A roaster reaches a device's channels only
// through getChannel() and channelCount().
class Device : public QObject
{
    Q_OBJECT

public:
    Device(Clock* clock, const QString& key);

    virtual Channel* getChannel(int index);
    virtual int channelCount();
};

#endif
