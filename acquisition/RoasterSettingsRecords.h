#ifndef ROASTERSETTINGSRECORDS_H
#define ROASTERSETTINGSRECORDS_H

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The values of one roaster's settings tree as its readers see them, each
// field holding its reader's default when the key is absent. Durations are
// already converted to the unit the runtime works in (the field name says
// which); the store keeps them in the unit the user enters.

struct RoasterGroupSettings
{
    QString name;
    int databaseId = 0;
    int measurementInterval = 250; // milliseconds
    double minimumBatchWeight = 0.0;
    double maximumBatchWeight = 1000.0;
    QString minimumBatchUnit = QStringLiteral("Lb");
    QString maximumWeightUnit = QStringLiteral("Lb");
};

// The scale of one unit of a graph.
struct GraphScale
{
    int minimum = 0;
    int maximum = 0;
    int tickInterval = 0;
};

struct GraphSettings
{
    int durationSeconds = 0;
    int durationTickSeconds = 0;
    GraphScale temperatureF;
    GraphScale temperatureC;
    GraphScale rateF;
    GraphScale rateC;
    GraphScale unitless;
    double penWidth = 1.0;
    int noteRadius = 3;
};

struct ReferenceColor
{
    QString series;
    QColor color;
};

struct ControlSettings
{
    QString controlType;
    QString name;
    QString text;
    QString note;

    // Only a button makes a control; any other type is skipped.
    bool isButton() const { return controlType == QLatin1String("Button"); }
};

struct DeviceSettings
{
    QString driver;
    QString name;
    QString deviceIdentifier;
    // DI-145
    QString port;
    // Phidget22: the three selectors are stored as text and apply only
    // when that text reads as an integer.
    std::optional<int> serialNumber;
    std::optional<int> hubPort;
    std::optional<int> channelIndex;
    int subclass = 0;
    int thermocoupleType = 0;
    int rtdType = 0;
    int rtdWiring = 0;

    bool isDI145() const { return driver == QLatin1String("DI145"); }
    bool isPhidget22Temperature() const { return driver == QLatin1String("Phidget22Temperature"); }
};

// One analog input of a DI-145 device.
struct DI145ChannelSettings
{
    bool enabled = false;
    QString name;
    int unit = 0; // 1 unitless, anything else temperature

    bool isUnitless() const { return unit == 1; }
};

struct ControlPoint
{
    double input = 0.0;
    double output = 0.0;
};

// What the roaster and the transformer read from a channel group: a DI-145
// channel group or a Phidget22 device group. A Phidget22 group has no gross
// calibration keys and reads them as absent.
struct ChannelSettings
{
    // display and recording (read by the roaster)
    QColor color;
    bool showIndicator = true;
    bool logChannel = true;
    QString rateName;
    bool logRate = true;
    QColor rateColor;
    // transformer
    bool limitPrecision = false;
    int decimalPlaces = 0;
    qint64 rateScaleMs = 1000;
    double ewmaAlpha = 1.0;
    qint64 smoothingWindowMs = 0;
    double linearWeight = 1.0;
    QList<ControlPoint> controlPoints;
    // gross calibration
    bool grossCalibration = false;
    double measuredLower = 0.0;
    double mappedLower = 0.0;
    double measuredUpper = 0.0;
    double mappedUpper = 0.0;
    bool clamp = false;
};

struct TranslationSettings
{
    QString column;
    bool autoEnabled = false;
    int threshold = 300;
    qint64 skipMs = 90000;
};

struct RangeSettings
{
    QString name;
    QString channel;
    int startCondition = 0; // 0 batch start, 1 threshold value, 2 note
    double startValue = 0.0;
    qint64 skipMs = 90000;
    QString startNote;
    int endCondition = 0; // 0 batch end, 1 threshold value, 2 note
    double endValue = 0.0;
    QString endNote;
    qint64 minDurationMs = 0;
    bool showRate = true;
    bool showPercent = false;
    bool showModifiedPercent = false;
    int mpMode = 0; // 0 substitute, 1 exclude
    QString mpRange;
};

// The whole of a roaster's tree as a Roaster is built from it, read at once:
// reading the store afresh for every entry made a roaster with lists near
// their cap take minutes to open. Lists keep their stored order and leave
// out entries without a usable key.

// One analog input of a DI-145 device.
struct DI145InputConfiguration
{
    int number = 0; // 1 to 4
    DI145ChannelSettings input;
    ChannelSettings channel; // read for an enabled input only
};

struct DeviceConfiguration
{
    QString group;
    DeviceSettings device;
    // A DI-145 device's four inputs, in order.
    QList<DI145InputConfiguration> inputs;
    // A Phidget22 device's own channel keys.
    ChannelSettings channel;
};

struct RangeConfiguration
{
    QString group;
    RangeSettings range;
    // The range whose phase a modified percentage leaves out or
    // substitutes; no group when the range shows none.
    QString partnerGroup;
    RangeSettings partner;
};

struct RoasterConfiguration
{
    RoasterGroupSettings roaster;
    GraphSettings graphs;
    QList<DeviceConfiguration> devices;
    QList<ControlSettings> controls;
    // The column defaults to the live batch's first, which is known only
    // once the devices are built.
    TranslationSettings translation;
    bool translationColumnStored = false;
    QList<RangeConfiguration> ranges;
};

#endif
