#ifndef ROASTERSETTINGS_H
#define ROASTERSETTINGS_H

#include "acquisition/RoasterSettingsRecords.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

// The one place that names the keys of the per-roaster settings tree and
// reads them with their defaults. The roaster, its devices, transformers and
// range timers read through here; the configuration pages write the same
// keys. Every call opens a settings object of its own.
//
// Paths: "machineList" lists the roasters; "machines/<roaster>" is a
// roaster's group with the arrays "deviceList" and "controlList";
// "machines/<roaster>/devices/<device>", "…/controls/<control>",
// "…/ranges/<range>" (listed by "machines/<roaster>/rangeList"),
// "…/translation" and the array "…/referenceColors". A DI-145 device
// group holds "channel1" to "channel4".
class RoasterSettings
{
public:
    // Arrays of keys; each entry holds the one field "key".
    static constexpr const char* MachineListArray = "machineList";
    static constexpr const char* DeviceListArray = "deviceList";
    static constexpr const char* ControlListArray = "controlList";
    static constexpr const char* RangeListArray = "rangeList";
    static constexpr const char* ListEntryKey = "key";

    struct RoasterKeys
    {
        static constexpr const char* Name = "name";
        static constexpr const char* DatabaseId = "databaseId";
        static constexpr const char* MeasurementInterval = "measurementInterval";
        static constexpr const char* MinimumBatchWeight = "minimumBatchWeight";
        static constexpr const char* MaximumBatchWeight = "maximumBatchWeight";
        static constexpr const char* MinimumBatchUnit = "minimumBatchUnit";
        static constexpr const char* MaximumWeightUnit = "maximumWeightUnit";
    };

    struct GraphKeys
    {
        static constexpr const char* Duration = "graphDuration";
        static constexpr const char* DurationTickInterval = "graphDurationTickInterval";
        static constexpr const char* MinTempF = "graphMinTempF";
        static constexpr const char* MaxTempF = "graphMaxTempF";
        static constexpr const char* TempFTickInterval = "graphTempFTickInterval";
        static constexpr const char* MinTempC = "graphMinTempC";
        static constexpr const char* MaxTempC = "graphMaxTempC";
        static constexpr const char* TempCTickInterval = "graphTempCTickInterval";
        static constexpr const char* MinRateF = "graphMinRateF";
        static constexpr const char* MaxRateF = "graphMaxRateF";
        static constexpr const char* RateTickF = "graphRateTickF";
        static constexpr const char* MinRateC = "graphMinRateC";
        static constexpr const char* MaxRateC = "graphMaxRateC";
        static constexpr const char* RateTickC = "graphRateTickC";
        static constexpr const char* UnitlessMin = "graphUnitlessMin";
        static constexpr const char* UnitlessMax = "graphUnitlessMax";
        static constexpr const char* UnitlessTick = "graphUnitlessTick";
        static constexpr const char* PenWidth = "graphPenWidth";
        static constexpr const char* NoteRadius = "graphNoteRadius";
    };

    struct ReferenceColorKeys
    {
        static constexpr const char* Array = "referenceColors";
        static constexpr const char* Series = "Series";
        static constexpr const char* Color = "Color";
    };

    struct ControlKeys
    {
        static constexpr const char* ControlType = "controlType";
        static constexpr const char* Name = "name";
        static constexpr const char* Text = "text";
        static constexpr const char* Note = "note";
    };

    struct DeviceKeys
    {
        static constexpr const char* Driver = "driver";
        static constexpr const char* Name = "name";
        static constexpr const char* DeviceIdentifier = "deviceIdentifier";
        static constexpr const char* Port = "port";
        static constexpr const char* SerialNumber = "serialNumber";
        static constexpr const char* HubPort = "hubPort";
        static constexpr const char* ChannelIndex = "channelIndex";
        static constexpr const char* Subclass = "subclass";
        static constexpr const char* ThermocoupleType = "thermocoupleType";
        static constexpr const char* RtdType = "rtdType";
        static constexpr const char* RtdWiring = "rtdWiring";
        static constexpr const char* DI145Driver = "DI145";
        static constexpr const char* Phidget22TemperatureDriver = "Phidget22Temperature";
    };

    struct DI145ChannelKeys
    {
        static constexpr const char* Enabled = "enabled";
        static constexpr const char* Name = "name";
        static constexpr const char* Unit = "unit";
        static constexpr int ChannelCount = 4;
    };

    // The transform keys of a channel group, with the gross calibration keys
    // that only a DI-145 channel group carries.
    struct ChannelKeys
    {
        static constexpr const char* Color = "color";
        static constexpr const char* ShowIndicator = "showIndicator";
        static constexpr const char* LogChannel = "logChannel";
        static constexpr const char* LimitPrecision = "limitPrecision";
        static constexpr const char* DecimalPlaces = "decimalPlaces";
        static constexpr const char* RateName = "RateName";
        static constexpr const char* RateScale = "RateScale";
        static constexpr const char* LogRate = "LogRate";
        static constexpr const char* RateColor = "RateColor";
        static constexpr const char* EwmaAlpha = "EWMAalpha";
        static constexpr const char* SmoothingWindow = "SmoothingWindow";
        static constexpr const char* LinearWeight = "LinearWeight";
        static constexpr const char* ControlPoints = "ControlPoints";
        static constexpr const char* ControlPointInput = "Input";
        static constexpr const char* ControlPointOutput = "Output";
        static constexpr const char* GrossCalibration = "GrossCalibration";
        static constexpr const char* MeasuredLower = "MeasuredLower";
        static constexpr const char* MappedLower = "MappedLower";
        static constexpr const char* MeasuredUpper = "MeasuredUpper";
        static constexpr const char* MappedUpper = "MappedUpper";
        static constexpr const char* Clamp = "Clamp";
    };

    struct TranslationKeys
    {
        static constexpr const char* Column = "column";
        static constexpr const char* AutoEnabled = "autoEnabled";
        static constexpr const char* Threshold = "threshold";
        static constexpr const char* Skip = "skip";
    };

    struct RangeKeys
    {
        static constexpr const char* Name = "name";
        static constexpr const char* Channel = "channel";
        static constexpr const char* StartCondition = "startCondition";
        static constexpr const char* StartValue = "startValue";
        static constexpr const char* Skip = "skip";
        static constexpr const char* StartNote = "startNote";
        static constexpr const char* EndCondition = "endCondition";
        static constexpr const char* EndValue = "endValue";
        static constexpr const char* EndNote = "endNote";
        static constexpr const char* MinDuration = "minDuration";
        static constexpr const char* ShowRate = "showRate";
        static constexpr const char* ShowPercent = "showPercent";
        static constexpr const char* ShowModifiedPercent = "showModifiedPercent";
        static constexpr const char* MpMode = "mpMode";
        static constexpr const char* MpRange = "mpRange";
    };

    // Group paths.
    static QString roasterGroup(const QString& roasterKey);
    static QString deviceGroup(const QString& roasterKey, const QString& deviceKey);
    static QString di145ChannelGroup(const QString& deviceGroup, int channel);
    static QString controlGroup(const QString& roasterKey, const QString& controlKey);
    static QString rangeGroup(const QString& roasterKey, const QString& rangeKey);
    static QString rangeListPath(const QString& roasterKey);
    static QString translationGroup(const QString& roasterKey);
    static QString referenceColorsPath(const QString& roasterKey);
    // The group of the range that a range's modified percentage refers to:
    // the roaster key is the second element of the range's own group path.
    static QString partnerRangeGroup(const QString& rangeGroupPath, const QString& mpRange);

    // Lists of keys, in stored order.
    static QStringList roasterKeys();
    static QStringList deviceKeys(const QString& roasterKey);
    static QStringList controlKeys(const QString& roasterKey);
    static QStringList rangeKeys(const QString& roasterKey);
    static QStringList readKeyList(const QString& arrayPath);
    static void writeKeyList(const QString& arrayPath, const QStringList& keys);

    static RoasterGroupSettings roaster(const QString& roasterKey);
    static GraphSettings graphs(const QString& roasterKey);
    static QList<ReferenceColor> referenceColors(const QString& roasterKey);
    // The colour for a series name; when a name occurs twice the later entry
    // wins. An invalid colour when the name has none.
    static QColor referenceColor(const QList<ReferenceColor>& colors, const QString& series);
    static ControlSettings control(const QString& group);
    static DeviceSettings device(const QString& group);
    // A value stored as text that applies only when it reads as an integer:
    // missing or anything else gives none.
    static std::optional<int> integerText(const QSettings& settings, const char* key);
    static DI145ChannelSettings di145Channel(const QString& group);
    // absentColor is the colour of a channel without "color": none for a
    // DI-145 channel, red for a Phidget22 device.
    static ChannelSettings channel(const QString& group, const QColor& absentColor = QColor());
    // absentColumn is the name of the live batch's first column.
    static TranslationSettings translation(const QString& roasterKey,
                                           const QString& absentColumn = QString());
    static RangeSettings range(const QString& group);
};

#endif
