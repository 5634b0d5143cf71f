#ifndef ROASTERSETTINGS_H
#define ROASTERSETTINGS_H

#include "acquisition/RoasterSettingsFields.h"
#include "acquisition/RoasterSettingsRecords.h"
#include "util/StoredQuantity.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

// The one place that names the keys of the per-roaster settings tree and
// reads them with their defaults. The roaster, its devices, transformers and
// range timers read through here; the configuration pages write the same
// keys with the defaults and ranges named here. A call opens a settings
// object of its own unless it is handed one.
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
    static constexpr const char* MachinesGroup = "machines";
    // No configuration comes near this many entries in one array; a longer
    // one (a damaged or hostile file) is read only this far.
    static constexpr int MaximumArraySize = 1000;

    struct RoasterKeys
    {
        static constexpr const char* Name = "name";
        static constexpr const char* DatabaseId = "databaseId";
        static constexpr const char* MeasurementInterval = "measurementInterval";
        static constexpr const char* MinimumBatchWeight = "minimumBatchWeight";
        static constexpr const char* MaximumBatchWeight = "maximumBatchWeight";
        static constexpr const char* MinimumBatchUnit = "minimumBatchUnit";
        static constexpr const char* MaximumWeightUnit = "maximumWeightUnit";
        static constexpr const char* DefaultWeightUnit = "Lb";
    };

    struct RoasterFields
    {
        static constexpr IntField DatabaseId{RoasterKeys::DatabaseId, 0, 0, 99};
        static constexpr IntField MeasurementInterval{RoasterKeys::MeasurementInterval, 250, 1,
                                                      1000};
        static constexpr DoubleField MinimumBatchWeight{RoasterKeys::MinimumBatchWeight, 0.0, 0.0,
                                                        MaximumStoredQuantity, 2};
        static constexpr DoubleField MaximumBatchWeight{RoasterKeys::MaximumBatchWeight, 1000.0,
                                                        0.0, MaximumStoredQuantity, 2};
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

    // The defaults are the graphs tab's; the roaster reads an absent scale
    // or duration as 0.
    struct GraphFields
    {
        static constexpr IntField Duration{GraphKeys::Duration, 20, 1, 60};
        static constexpr IntField DurationTickInterval{GraphKeys::DurationTickInterval, 2, 1, 60};
        static constexpr IntField MinTempC{GraphKeys::MinTempC, 50, 0, 1000};
        static constexpr IntField MaxTempC{GraphKeys::MaxTempC, 250, 0, 1000};
        static constexpr IntField TempCTickInterval{GraphKeys::TempCTickInterval, 50, 1, 1000};
        static constexpr IntField MinTempF{GraphKeys::MinTempF, 100, 0, 1000};
        static constexpr IntField MaxTempF{GraphKeys::MaxTempF, 500, 0, 1000};
        static constexpr IntField TempFTickInterval{GraphKeys::TempFTickInterval, 100, 1, 1000};
        static constexpr IntField MinRateC{GraphKeys::MinRateC, 0, -200, 100};
        static constexpr IntField MinRateF{GraphKeys::MinRateF, 0, -200, 100};
        static constexpr IntField MaxRateC{GraphKeys::MaxRateC, 15, 0, 100};
        static constexpr IntField MaxRateF{GraphKeys::MaxRateF, 30, 0, 100};
        static constexpr IntField RateTickC{GraphKeys::RateTickC, 5, 1, 100};
        static constexpr IntField RateTickF{GraphKeys::RateTickF, 10, 1, 100};
        static constexpr IntField UnitlessMin{GraphKeys::UnitlessMin, 0, -1000, 1000};
        static constexpr IntField UnitlessMax{GraphKeys::UnitlessMax, 100, -1000, 1000};
        static constexpr IntField UnitlessTick{GraphKeys::UnitlessTick, 50, 1, 1000};
        static constexpr DoubleField PenWidth{GraphKeys::PenWidth, 1.0, 0.0, 10.0, 1};
        static constexpr IntField NoteRadius{GraphKeys::NoteRadius, 3, 0, 10};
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
        static constexpr const char* ButtonType = "Button";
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

    // The library's codes of the sensor types; none is chosen by default.
    struct Phidget22Fields
    {
        static constexpr IntField ThermocoupleType{DeviceKeys::ThermocoupleType, 0, 1, 4};
        static constexpr IntField RtdType{DeviceKeys::RtdType, 0, 1, 4};
        static constexpr IntField RtdWiring{DeviceKeys::RtdWiring, 0, 1, 3};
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

    struct ChannelFields
    {
        static constexpr IntField DecimalPlaces{ChannelKeys::DecimalPlaces, 0, 0, 99};
        static constexpr IntField RateScale{ChannelKeys::RateScale, 1, 1, 60};
        static constexpr DoubleField EwmaAlpha{ChannelKeys::EwmaAlpha, 1.0, 0.01, 1.0, 2};
        static constexpr IntField SmoothingWindow{ChannelKeys::SmoothingWindow, 0, 0, 60};
        static constexpr DoubleField LinearWeight{ChannelKeys::LinearWeight, 1.0, 0.0, 1.0, 2};
        // What the calibration page lets one enter for a new point; stored
        // points are taken as they are.
        static constexpr DoubleField ControlPointValue{nullptr, 0.0, 0.0, 1000.0, 2};
        static constexpr IntField MeasuredLower{ChannelKeys::MeasuredLower, 0, -16384, 16384};
        static constexpr IntField MappedLower{ChannelKeys::MappedLower, 0, -16384, 16384};
        static constexpr IntField MeasuredUpper{ChannelKeys::MeasuredUpper, 100, -16384, 16384};
        static constexpr IntField MappedUpper{ChannelKeys::MappedUpper, 100, -16384, 16384};
    };

    struct TranslationKeys
    {
        static constexpr const char* Column = "column";
        static constexpr const char* AutoEnabled = "autoEnabled";
        static constexpr const char* Threshold = "threshold";
        static constexpr const char* Skip = "skip";
    };

    struct TranslationFields
    {
        static constexpr IntField Threshold{TranslationKeys::Threshold, 300, 0, 999};
        static constexpr IntField Skip{TranslationKeys::Skip, 90, 0, 999};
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

    struct RangeFields
    {
        static constexpr IntField StartValue{RangeKeys::StartValue, 0, 0, 999};
        static constexpr IntField Skip{RangeKeys::Skip, 90, 0, 999};
        static constexpr IntField EndValue{RangeKeys::EndValue, 0, 0, 999};
        static constexpr IntField MinDuration{RangeKeys::MinDuration, 0, 0, 99};
    };

    // A fresh key for a roaster, device, control or range: a random UUID as
    // 32 lower-case hexadecimal digits.
    static QString newKey();

    // Group paths.
    static QString roasterGroup(const QString& roasterKey);
    static QString deviceGroup(const QString& roasterKey, const QString& deviceKey);
    static QString di145ChannelGroup(const QString& deviceGroup, int channel);
    static QString controlGroup(const QString& roasterKey, const QString& controlKey);
    static QString rangeGroup(const QString& roasterKey, const QString& rangeKey);
    static QString deviceListPath(const QString& roasterKey);
    static QString controlListPath(const QString& roasterKey);
    static QString rangeListPath(const QString& roasterKey);
    static QString translationGroup(const QString& roasterKey);
    static QString referenceColorsPath(const QString& roasterKey);
    // The roaster key of a group below "machines/<roaster>": the second
    // element of its path.
    static QString roasterKeyOf(const QString& groupPath);
    // For the group of a device, control or range, the key list of its
    // roaster that lists it and its own key; empty for any other group.
    static QString keyListPathOf(const QString& entryGroup);
    static QString entryKeyOf(const QString& entryGroup);
    // The group of the range that a range's modified percentage refers to,
    // in the roaster of the range's own group.
    static QString partnerRangeGroup(const QString& rangeGroupPath, const QString& mpRange);

    // Lists of keys, in stored order.
    static QStringList roasterKeys();
    static QStringList deviceKeys(const QString& roasterKey);
    static QStringList controlKeys(const QString& roasterKey);
    static QStringList rangeKeys(const QString& roasterKey);
    static QStringList readKeyList(const QString& arrayPath);
    static QStringList readKeyList(QSettings& settings, const QString& arrayPath);
    static void writeKeyList(const QString& arrayPath, const QStringList& keys);
    static void appendToKeyList(const QString& arrayPath, const QString& key);
    enum class Occurrences { First, All };
    // Takes each of keys out of the list at arrayPath (its first or every
    // occurrence), removes the group groupOf(key) with all below it, and
    // writes the remaining keys in their order. A key that is not usable
    // leaves every group alone: its path would name the parent group of all
    // the others, or a group inside another entry's.
    static void removeFromKeyList(const QString& arrayPath, const QStringList& keys,
                                  const std::function<QString(const QString&)>& groupOf,
                                  Occurrences occurrences = Occurrences::First);
    // A key of a roaster, device, control or range names a group of its own
    // only when it is one plain segment of a settings path: not empty and
    // without a separator. An entry whose key is not usable (a hand-edited or
    // damaged file) is not offered, read or edited; deleting it takes only
    // the list entry.
    static bool isUsableKey(const QString& key);
    static QStringList usableKeys(const QStringList& keys);
    // The roasters to offer, in "machineList" order: those with a usable key.
    static QStringList offeredRoasterKeys();

    // Every array of the tree is read through here: the entry count, at
    // most MaximumArraySize, with one log line when more are listed.
    static int beginReadArray(QSettings& settings, const QString& arrayPath);

    // Everything a Roaster is built from, read with one settings object.
    static RoasterConfiguration configuration(const QString& roasterKey);
    static DeviceConfiguration deviceConfiguration(QSettings& settings, const QString& group);
    // A device group read as a DI-145 one, whatever its "driver".
    static DeviceConfiguration di145Configuration(const QString& group);
    static RangeConfiguration rangeConfiguration(const QString& group);
    static RangeConfiguration rangeConfiguration(QSettings& settings, const QString& group);

    // The readers of single groups. Those that take a settings object read
    // through it, so that a list of entries is read from one; the others
    // open a settings object of their own.
    static RoasterGroupSettings roaster(const QString& roasterKey);
    static RoasterGroupSettings roaster(QSettings& settings, const QString& roasterKey);
    static GraphSettings graphs(const QString& roasterKey);
    static GraphSettings graphs(QSettings& settings, const QString& roasterKey);
    static QList<ReferenceColor> referenceColors(const QString& roasterKey);
    static QList<ReferenceColor> referenceColorsAt(const QString& arrayPath);
    // One colour per series name, the later entry winning, ordered by name.
    static QMap<QString, QColor> referenceColorMap(const QString& arrayPath);
    // Rewrites the array: one entry per name, in ascending order of name.
    static void writeReferenceColors(const QString& arrayPath, const QMap<QString, QColor>& colors);
    // The colour for a series name; when a name occurs twice the later entry
    // wins. An invalid colour when the name has none.
    static QColor referenceColor(const QList<ReferenceColor>& colors, const QString& series);
    static ControlSettings control(const QString& group);
    static ControlSettings control(QSettings& settings, const QString& group);
    static DeviceSettings device(const QString& group);
    static DeviceSettings device(QSettings& settings, const QString& group);
    // A value stored as text that applies only when it reads as an integer:
    // missing or anything else gives none.
    static std::optional<int> integerText(const QSettings& settings, const char* key);
    static DI145ChannelSettings di145Channel(const QString& group);
    static DI145ChannelSettings di145Channel(QSettings& settings, const QString& group);
    // The four inputs of a DI-145 device group, with the channel keys of
    // those enabled.
    static QList<DI145InputConfiguration> di145Inputs(QSettings& settings,
                                                      const QString& deviceGroupPath);
    // absentColor is the colour of a channel without "color": none for a
    // DI-145 channel, red for a Phidget22 device.
    static ChannelSettings channel(const QString& group, const QColor& absentColor = QColor());
    static ChannelSettings channel(QSettings& settings, const QString& group,
                                   const QColor& absentColor = QColor());
    // The calibration points of a channel group in stored order, as stored.
    static QList<ControlPoint> controlPoints(const QString& group);
    // absentColumn is the name of the live batch's first column.
    static TranslationSettings translation(const QString& roasterKey,
                                           const QString& absentColumn = QString());
    static TranslationSettings translation(QSettings& settings, const QString& roasterKey,
                                           const QString& absentColumn = QString());
    static RangeSettings range(const QString& group);
    static RangeSettings range(QSettings& settings, const QString& group);
};

#endif
