#include "acquisition/Device.h"

Device::Device(Clock* clock, const QString& key)
{
    // Each driver keeps the clock and reads its own settings group.
    Q_UNUSED(clock);
    Q_UNUSED(key);
}

Channel* Device::getChannel(int index)
{
    Q_UNUSED(index);
    return nullptr;
}

int Device::channelCount()
{
    return 0;
}

bool Device::isAnswering() const
{
    return m_answering;
}

void Device::setAnswering(bool answering)
{
    if (answering != m_answering) {
        m_answering = answering;
        emit answeringChanged(answering);
    }
}
