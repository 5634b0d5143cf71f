#ifndef PHIDGET22CHANNELSELECTOR_H
#define PHIDGET22CHANNELSELECTOR_H

#include <QComboBox>
#include <QString>

struct PhidgetChannelProperties;

// The Phidget22 channels of one class attached through the library, after
// an empty first entry. Entries are appended as channels attach and kept
// when they detach. Each carries the channel's properties as item data:
// the lookup key in Qt::UserRole, then name, serial number, hub port,
// channel index, class and subclass in the six roles after it.
class Phidget22ChannelSelector : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int NameRole = Qt::UserRole + 1;
    static constexpr int SerialNumberRole = Qt::UserRole + 2;
    static constexpr int HubPortRole = Qt::UserRole + 3;
    static constexpr int ChannelRole = Qt::UserRole + 4;
    static constexpr int ClassRole = Qt::UserRole + 5;
    static constexpr int SubclassRole = Qt::UserRole + 6;

    explicit Phidget22ChannelSelector(int channelClass);

    static QString createLookupKey(PhidgetChannelProperties* channel);

public slots:
    void updateList();

private:
    int m_channelClass;
};

#endif
