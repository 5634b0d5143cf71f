#ifndef PHIDGETCHANNELPROPERTIES_H
#define PHIDGETCHANNELPROPERTIES_H

// One Phidget22 channel as the library's manager reports it. The name points
// into the library's own storage and is not owned by the record.
struct PhidgetChannelProperties
{
    const char* channelName = nullptr;
    int channelClass = 0;    // 28: temperature sensor
    int channelSubclass = 0; // 32: RTD input, 33: thermocouple input
    int serialNumber = 0;
    int hubPort = 0;
    int channel = 0;
};

#endif
