#ifndef ROASTERFIXTURE_H
#define ROASTERFIXTURE_H

#include <QString>

// Writes the settings of a test roaster the way the configuration pages
// would: one DI-145 device with inputs 1 ("Bean", temperature) and 3 ("Gas",
// unitless, no rate) enabled and input 2 disabled, a button "First Crack"
// whose note is "Crack %N (%B)" and a control of another type that builds
// nothing. On request a range "Roast" over the whole batch, and a second
// device: a Phidget22 sensor "Bean Probe" (serial 100, hub port 0, channel
// 0) without a colour of its own.
struct RoasterFixture
{
    QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    QString port;
    int measurementInterval = 250;
    int databaseId = 7;
    bool withRange = false;
    bool withPhidget22 = false;

    static constexpr const char* DeviceKey = "d1";
    static constexpr const char* Phidget22Key = "p1";

    void write() const;
    QString deviceGroup() const;
};

#endif
