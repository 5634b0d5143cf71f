/*
 * Passes each reading straight on as a signal, with Measurement registered by name so that queued
 * connections can carry it.
 */
#include "acquisition/Channel.h"

namespace {
const int registered = [] {
    qRegisterMetaType<Measurement>("Measurement");
    return 0;
}();
}

Channel::Channel()
{
    Q_UNUSED(registered);
}

void Channel::input(Measurement measurement)
{
    emit newData(measurement);
}
