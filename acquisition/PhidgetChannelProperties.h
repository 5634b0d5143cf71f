#ifndef PHIDGETCHANNELPROPERTIES_H
#define PHIDGETCHANNELPROPERTIES_H

// One Phidget22 channel as the library's manager reports it. The record does
// not own its name: in the wrapper's list and in the copies it hands out, the
// name is the wrapper's own copy of the library's text, kept for the run.
struct PhidgetChannelProperties
{
    const char* channelName = nullptr;
    int channelClass = 0; // 28: temperature sensor
    int channelSubclass = 0; // 32: RTD input, 33: thermocouple input
    int serialNumber = 0;
    int hubPort = 0;
    int channel = 0;
};

#endif
