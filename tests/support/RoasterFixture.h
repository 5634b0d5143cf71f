#ifndef ROASTERFIXTURE_H
#define ROASTERFIXTURE_H

#include <QString>

// Writes the settings of a test roaster the way the configuration pages
// would: one DI-145 device with inputs 1 ("Bean", temperature) and 3 ("Gas",
// unitless, no rate) enabled and input 2 disabled, a button "First Crack"
// whose note is "Crack %N (%B)" and a control of another type that builds
// nothing.
struct RoasterFixture
{
    QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    QString port;
    int measurementInterval = 250;
    int databaseId = 7;
    bool withRange = false;

    static constexpr const char* DeviceKey = "d1";

    void write() const;
    QString deviceGroup() const;
};

#endif
