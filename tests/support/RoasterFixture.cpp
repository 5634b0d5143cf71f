/*
 * Puts one complete roaster configuration into the application's settings, built from the struct's
 * fields. write() clears what the same key held before, makes this roaster the only one listed,
 * then fills in its own values, its key lists and one group for each device, control and range. A
 * key list names the entries and the groups hold their values, so both have to change together.
 * Fields must be set before write() is called, as later changes reach the settings only through
 * another call.
 */
#include "support/RoasterFixture.h"

#include "acquisition/RoasterSettings.h"

#include <QColor>
#include <QSettings>

// The full path of the first device's group, for example "machines/<key>/devices/d1". It must stay
// in step with the nested groups that write() opens.
QString RoasterFixture::deviceGroup() const
{
    return QStringLiteral("machines/%1/devices/%2").arg(key, QLatin1String(DeviceKey));
}

// Safe to repeat with other field values: the old tree goes first, so a range or second device
// from an earlier call does not linger.
void RoasterFixture::write() const
{
    QSettings settings;
    settings.remove(QStringLiteral("machines/%1").arg(key));
    // Replaces the whole list, so roasters listed earlier are no longer in it.
    RoasterSettings::writeKeyList(QStringLiteral("machineList"), {key});

    settings.beginGroup(QStringLiteral("machines/%1").arg(key));
    settings.setValue(QStringLiteral("name"), QStringLiteral("Test Roaster"));
    settings.setValue(QStringLiteral("databaseId"), databaseId);
    settings.setValue(QStringLiteral("measurementInterval"), measurementInterval);
    settings.setValue(QStringLiteral("graphDuration"), 20);
    settings.setValue(QStringLiteral("graphDurationTickInterval"), 2);
    settings.setValue(QStringLiteral("graphMinTempF"), 100);
    settings.setValue(QStringLiteral("graphMaxTempF"), 500);
    settings.setValue(QStringLiteral("graphTempFTickInterval"), 100);
    settings.setValue(QStringLiteral("graphMinRateF"), 0);
    settings.setValue(QStringLiteral("graphMaxRateF"), 30);
    settings.setValue(QStringLiteral("graphRateTickF"), 10);
    settings.setValue(QStringLiteral("graphUnitlessMin"), 0);
    settings.setValue(QStringLiteral("graphUnitlessMax"), 100);
    settings.setValue(QStringLiteral("graphUnitlessTick"), 50);
    QStringList devices{QLatin1String(DeviceKey)};
    if (withPhidget22) {
        devices.append(QLatin1String(Phidget22Key));
    }
    // writeKeyList() is not given the settings object and so knows nothing of the group opened on
    // it; the lists need the full path from the root.
    const QString group = QStringLiteral("machines/%1/").arg(key);
    RoasterSettings::writeKeyList(group + QStringLiteral("deviceList"), devices);
    RoasterSettings::writeKeyList(group + QStringLiteral("controlList"),
                                  {QStringLiteral("c1"), QStringLiteral("c2")});
    if (withRange) {
        RoasterSettings::writeKeyList(group + QStringLiteral("rangeList"), {QStringLiteral("r1")});
    }

    // Nested in the roaster's group, so the keys land under the path that deviceGroup() returns.
    settings.beginGroup(QStringLiteral("devices/%1").arg(QLatin1String(DeviceKey)));
    settings.setValue(QStringLiteral("driver"), QStringLiteral("DI145"));
    settings.setValue(QStringLiteral("name"), QStringLiteral("DI-145"));
    settings.setValue(QStringLiteral("port"), port);
    // The slash makes a subgroup: this key ends up as "devices/d1/channel1/enabled" below the
    // roaster.
    settings.setValue(QStringLiteral("channel1/enabled"), true);
    settings.setValue(QStringLiteral("channel1/name"), QStringLiteral("Bean"));
    settings.setValue(QStringLiteral("channel1/unit"), 0);
    settings.setValue(QStringLiteral("channel1/color"), QColor(Qt::blue));
    settings.setValue(QStringLiteral("channel1/RateName"), QStringLiteral("Bean Rate"));
    settings.setValue(QStringLiteral("channel1/RateColor"), QColor(Qt::darkGreen));
    settings.setValue(QStringLiteral("channel2/enabled"), false);
    settings.setValue(QStringLiteral("channel2/name"), QStringLiteral("Unused"));
    settings.setValue(QStringLiteral("channel3/enabled"), true);
    settings.setValue(QStringLiteral("channel3/name"), QStringLiteral("Gas"));
    settings.setValue(QStringLiteral("channel3/unit"), 1);
    settings.setValue(QStringLiteral("channel3/LogRate"), false);
    settings.setValue(QStringLiteral("channel4/enabled"), false);
    settings.endGroup();

    // The same flag added the key to deviceList above; list and group are written together or not
    // at all.
    if (withPhidget22) {
        settings.beginGroup(QStringLiteral("devices/%1").arg(QLatin1String(Phidget22Key)));
        settings.setValue(QStringLiteral("driver"), QStringLiteral("Phidget22Temperature"));
        settings.setValue(QStringLiteral("name"), QStringLiteral("Bean Probe"));
        settings.setValue(QStringLiteral("serialNumber"), QStringLiteral("100"));
        settings.setValue(QStringLiteral("hubPort"), QStringLiteral("0"));
        settings.setValue(QStringLiteral("channelIndex"), QStringLiteral("0"));
        settings.endGroup();
    }

    // "c1" and "c2" here must match the entries of controlList.
    settings.beginGroup(QStringLiteral("controls/c1"));
    settings.setValue(QStringLiteral("controlType"), QStringLiteral("Button"));
    settings.setValue(QStringLiteral("name"), QStringLiteral("FC"));
    settings.setValue(QStringLiteral("text"), QStringLiteral("First Crack"));
    settings.setValue(QStringLiteral("note"), QStringLiteral("Crack %N (%B)"));
    settings.endGroup();
    settings.beginGroup(QStringLiteral("controls/c2"));
    settings.setValue(QStringLiteral("controlType"), QStringLiteral("Slider"));
    settings.setValue(QStringLiteral("text"), QStringLiteral("Air"));
    settings.endGroup();

    if (withRange) {
        settings.beginGroup(QStringLiteral("ranges/r1"));
        settings.setValue(QStringLiteral("name"), QStringLiteral("Roast"));
        // Refers to channel 1 by the name it was given above, so renaming that channel means
        // changing this value as well.
        settings.setValue(QStringLiteral("channel"), QStringLiteral("Bean"));
        settings.setValue(QStringLiteral("startCondition"), 0);
        settings.setValue(QStringLiteral("endCondition"), 0);
        settings.endGroup();
    }
    // Closes the roaster's group; every beginGroup() above needs its own endGroup(), or later keys
    // would land in the wrong place.
    settings.endGroup();
    // Writes the values to storage now instead of at some later point.
    settings.sync();
}
