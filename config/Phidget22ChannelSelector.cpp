/*
 * Keeps a combo box in step with the channels the wrapper reports. updateList runs once at
 * construction and again on channelListChanged, compares lookup keys and appends what is new, so
 * existing indexes and the user's selection stay put.
 */
#include "config/Phidget22ChannelSelector.h"

#include "acquisition/Phidget22Wrapper.h"
#include "acquisition/PhidgetChannelProperties.h"

Phidget22ChannelSelector::Phidget22ChannelSelector(int channelClass)
    : m_channelClass(channelClass)
{
    addItem(QString());
    // Announced on the library's threads; the list is updated here.
    if (Phidget22Wrapper* wrapper = Phidget22Wrapper::applicationWrapper()) {
        // Connecting before the first updateList leaves no gap in which an attaching channel is
        // missed; a channel seen twice is skipped by its key.
        connect(wrapper, &Phidget22Wrapper::channelListChanged, this,
                &Phidget22ChannelSelector::updateList);
    }
    updateList();
}

QString Phidget22ChannelSelector::createLookupKey(PhidgetChannelProperties* channel)
{
    // Serial number 1234, hub port 2, channel 0, class 28 and subclass 33 give "1234:2:0:28:33".
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(channel->serialNumber)
        .arg(channel->hubPort)
        .arg(channel->channel)
        .arg(channel->channelClass)
        .arg(channel->channelSubclass);
}

void Phidget22ChannelSelector::updateList()
{
    Phidget22Wrapper* wrapper = Phidget22Wrapper::applicationWrapper();
    if (!wrapper) {
        return;
    }
    const QList<PhidgetChannelProperties*> channels = wrapper->getChannelList(m_channelClass);
    for (PhidgetChannelProperties* channel : channels) {
        const QString key = createLookupKey(channel);
        if (findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
            continue;
        }
        const QString name = QString::fromUtf8(channel->channelName);
        // One substitution, so a name holding "%2" stays as it is.
        addItem(tr("%1 SN: %2 Port: %3 Channel: %4")
                    .arg(name, QString::number(channel->serialNumber),
                         QString::number(channel->hubPort), QString::number(channel->channel)),
                key);
        const int index = count() - 1;
        setItemData(index, name, NameRole);
        setItemData(index, channel->serialNumber, SerialNumberRole);
        setItemData(index, channel->hubPort, HubPortRole);
        setItemData(index, channel->channel, ChannelRole);
        setItemData(index, channel->channelClass, ClassRole);
        setItemData(index, channel->channelSubclass, SubclassRole);
    }
    // The objects belong to this method; the entries hold copies, and skipped channels are freed
    // here too.
    qDeleteAll(channels);
}
