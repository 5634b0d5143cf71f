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

    // False while the hardware does not answer (its port failed, or it fell
    // silent), so that a window can say so; a device that cannot tell stays
    // answering.
    bool isAnswering() const;

signals:
    void answeringChanged(bool answering);

protected:
    void setAnswering(bool answering);

private:
    bool m_answering = true;
};

#endif
