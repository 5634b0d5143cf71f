/*
 * Turns the roaster groups of the settings store into plain value structs and keeps the lists that
 * name those groups. Path builders derive a group or array path from keys, and the readers enter
 * that group, take its values with their defaults and leave it again. Several readers come in two
 * forms: one opens its own QSettings, the other works on an object passed in, which lets
 * configuration() read a whole roaster through a single one. A roaster's devices, controls and
 * ranges each have a key list beside their groups, and the list decides which entries exist and in
 * what order. Keys read from a list go through usableKeys() before configuration() builds paths
 * from them.
 */
#include "acquisition/RoasterSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QUuid>

#include <algorithm>
#include <iterator>

namespace {

// Enters a group for the life of the object, so that readers sharing one
// settings object leave it where they found it.
class GroupScope
{
public:
    // beginGroup() adds to the group already entered, so a full path is right only while the
    // settings object stands at its root. The settings object must outlive the scope, which holds
    // a reference to it.
    GroupScope(QSettings& settings, const QString& group)
        : m_settings(settings)
    {
        m_settings.beginGroup(group);
    }
    ~GroupScope() { m_settings.endGroup(); }
    // A copy would call endGroup() a second time for a single beginGroup().
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

private:
    QSettings& m_settings;
};

// The fields are read relative to the current group, so the caller must have entered the roaster's
// group.
GraphScale graphScale(const QSettings& settings, const IntField& minimum, const IntField& maximum,
                      const IntField& tick)
{
    GraphScale scale;
    scale.minimum = minimum.readerValue(settings, 0);
    scale.maximum = maximum.readerValue(settings, 0);
    scale.tickInterval = tick.readerValue(settings, 0);
    return scale;
}

// Reads the array relative to the current group, so the caller must be inside the channel's group.
// Points keep their stored order, and a missing coordinate reads as 0.
QList<ControlPoint> readControlPoints(QSettings& settings)
{
    QList<ControlPoint> points;
    const int size =
        RoasterSettings::beginReadArray(settings, RoasterSettings::ChannelKeys::ControlPoints);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        points.append(ControlPoint{
            settings.value(RoasterSettings::ChannelKeys::ControlPointInput).toDouble(),
            settings.value(RoasterSettings::ChannelKeys::ControlPointOutput).toDouble()});
    }
    // Needed after an empty array too: beginReadArray() has entered the array's group whatever
    // size it returned, and later reads would otherwise look inside it.
    settings.endArray();
    return points;
}

} // namespace

// The Id128 form is 32 hexadecimal digits without braces or hyphens. It holds no separator, so a
// new key passes isUsableKey() and can serve as one part of a path.
QString RoasterSettings::newKey()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// The key goes in unchecked. Callers that take keys from the store have to filter them, or an
// empty key would name the group of all roasters.
QString RoasterSettings::roasterGroup(const QString& roasterKey)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(MachinesGroup), roasterKey);
}

QString RoasterSettings::deviceGroup(const QString& roasterKey, const QString& deviceKey)
{
    return QStringLiteral("%1/devices/%2").arg(roasterGroup(roasterKey), deviceKey);
}

// Inputs count from 1, as di145Inputs() does, so the first one's group ends in channel1.
QString RoasterSettings::di145ChannelGroup(const QString& deviceGroupPath, int channel)
{
    return QStringLiteral("%1/channel%2").arg(deviceGroupPath).arg(channel);
}

QString RoasterSettings::controlGroup(const QString& roasterKey, const QString& controlKey)
{
    return QStringLiteral("%1/controls/%2").arg(roasterGroup(roasterKey), controlKey);
}

QString RoasterSettings::rangeGroup(const QString& roasterKey, const QString& rangeKey)
{
    return QStringLiteral("%1/ranges/%2").arg(roasterGroup(roasterKey), rangeKey);
}

// The list lies in the roaster's own group, next to the device groups it names. Removing a device
// group therefore leaves its list entry behind, and removeFromKeyList() takes care of both.
QString RoasterSettings::deviceListPath(const QString& roasterKey)
{
    return roasterGroup(roasterKey) + QLatin1Char('/') + QLatin1String(DeviceListArray);
}

QString RoasterSettings::controlListPath(const QString& roasterKey)
{
    return roasterGroup(roasterKey) + QLatin1Char('/') + QLatin1String(ControlListArray);
}

QString RoasterSettings::rangeListPath(const QString& roasterKey)
{
    return roasterGroup(roasterKey) + QLatin1Char('/') + QLatin1String(RangeListArray);
}

QString RoasterSettings::translationGroup(const QString& roasterKey)
{
    return roasterGroup(roasterKey) + QStringLiteral("/translation");
}

QString RoasterSettings::referenceColorsPath(const QString& roasterKey)
{
    return roasterGroup(roasterKey) + QLatin1Char('/') + QLatin1String(ReferenceColorKeys::Array);
}

// Takes the second part of the path: machines/a/ranges/r1 gives a. A path without a slash gives an
// empty string.
QString RoasterSettings::roasterKeyOf(const QString& groupPath)
{
    return groupPath.section(QLatin1Char('/'), 1, 1);
}

QString RoasterSettings::keyListPathOf(const QString& entryGroup)
{
    // "machines/<roaster>/<kind>/<key>", nothing below.
    const QStringList parts = entryGroup.split(QLatin1Char('/'));
    // A path that goes deeper, such as machines/a/devices/d/channel1 with its five parts, belongs
    // to no list and gives an empty result, as does a path under another root.
    if (parts.size() != 4 || parts.at(0) != QLatin1String(MachinesGroup)) {
        return QString();
    }
    const QString& kind = parts.at(2);
    const QString& roasterKey = parts.at(1);
    if (kind == QLatin1String("devices")) {
        return deviceListPath(roasterKey);
    }
    if (kind == QLatin1String("controls")) {
        return controlListPath(roasterKey);
    }
    if (kind == QLatin1String("ranges")) {
        return rangeListPath(roasterKey);
    }
    // A group of four parts but another kind is not a list entry, and the empty string tells
    // callers so.
    return QString();
}

// Uses the list path as the test for a proper entry: machines/a/ranges/r1 gives r1, while a path
// that keyListPathOf() does not know gives an empty string.
QString RoasterSettings::entryKeyOf(const QString& entryGroup)
{
    return keyListPathOf(entryGroup).isEmpty() ? QString()
                                               : entryGroup.section(QLatin1Char('/'), 3, 3);
}

// The stored partner is a bare range key and is looked up within the same roaster: for
// machines/a/ranges/r1 and r2 the result is machines/a/ranges/r2.
QString RoasterSettings::partnerRangeGroup(const QString& rangeGroupPath, const QString& mpRange)
{
    return rangeGroup(roasterKeyOf(rangeGroupPath), mpRange);
}

// Returns the list as stored, unusable keys included; offeredRoasterKeys() is the filtered form.
QStringList RoasterSettings::roasterKeys()
{
    return readKeyList(QLatin1String(MachineListArray));
}

QStringList RoasterSettings::deviceKeys(const QString& roasterKey)
{
    return readKeyList(deviceListPath(roasterKey));
}

QStringList RoasterSettings::controlKeys(const QString& roasterKey)
{
    return readKeyList(controlListPath(roasterKey));
}

QStringList RoasterSettings::rangeKeys(const QString& roasterKey)
{
    return readKeyList(rangeListPath(roasterKey));
}

QStringList RoasterSettings::readKeyList(const QString& arrayPath)
{
    QSettings settings;
    return readKeyList(settings, arrayPath);
}

// The path counts from the group the settings object is in, so a full path needs the object at its
// root. Duplicates and empty entries are kept, and an entry without a key reads as an empty
// string; filtering is left to the caller.
QStringList RoasterSettings::readKeyList(QSettings& settings, const QString& arrayPath)
{
    QStringList keys;
    const int size = beginReadArray(settings, arrayPath);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        keys.append(settings.value(ListEntryKey).toString());
    }
    settings.endArray();
    return keys;
}

void RoasterSettings::writeKeyList(const QString& arrayPath, const QStringList& keys)
{
    QSettings settings;
    // Removing first drops the entries beyond the new size.
    settings.remove(arrayPath);
    // Giving the size writes it even when there are no keys, so an empty list is stored as an
    // array of size 0.
    settings.beginWriteArray(arrayPath, int(keys.size()));
    for (int i = 0; i < keys.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(ListEntryKey, keys.at(i));
    }
    settings.endArray();
}

// The list is read in full before writeKeyList() removes the stored array. The key is added at the
// end without a check for duplicates.
void RoasterSettings::appendToKeyList(const QString& arrayPath, const QString& key)
{
    writeKeyList(arrayPath, readKeyList(arrayPath) << key);
}

// Removes the entries' groups and then rewrites the list without their keys. The groupOf function
// maps a key to its group and is called only for usable keys.
void RoasterSettings::removeFromKeyList(const QString& arrayPath, const QStringList& keys,
                                        const std::function<QString(const QString&)>& groupOf,
                                        Occurrences occurrences)
{
    QStringList remaining = readKeyList(arrayPath);
    {
        // Lives in a block of its own, so that it is gone before writeKeyList() opens another
        // settings object on the same store.
        QSettings settings;
        for (const QString& key : keys) {
            // An unusable key would name a parent or a nested group, and remove() would delete
            // everything below it. Such a key only leaves the list.
            if (isUsableKey(key)) {
                settings.remove(groupOf(key));
            }
            // For the list a, b, a and the key a, All leaves b, while the other choice drops the
            // first match and leaves b, a.
            if (occurrences == Occurrences::All) {
                remaining.removeAll(key);
            } else {
                remaining.removeOne(key);
            }
        }
    }
    writeKeyList(arrayPath, remaining);
}

bool RoasterSettings::isUsableKey(const QString& key)
{
    // The store drops empty parts of a path, so "" and "/" name the parent
    // group, and "a/devices" names a group inside the entry "a". The
    // backslash separates groups in some of the store's formats.
    return !key.isEmpty() && !key.contains(QLatin1Char('/')) && !key.contains(QLatin1Char('\\'));
}

// Keeps the order of the usable keys, and their duplicates.
QStringList RoasterSettings::usableKeys(const QStringList& keys)
{
    QStringList usable;
    std::copy_if(keys.cbegin(), keys.cend(), std::back_inserter(usable), &isUsableKey);
    return usable;
}

QStringList RoasterSettings::offeredRoasterKeys()
{
    return usableKeys(roasterKeys());
}

// The size is a number in the store, not a count of what is there, so a damaged one could be
// negative or huge. It is held to the range 0 to MaximumArraySize, which bounds the callers'
// loops. The array is entered in each case, so endArray() must follow.
int RoasterSettings::beginReadArray(QSettings& settings, const QString& arrayPath)
{
    const int size = settings.beginReadArray(arrayPath);
    if (size <= MaximumArraySize) {
        return std::max(size, 0);
    }
    // The array's group is the last one entered.
    qWarning().noquote() << QStringLiteral("Settings array %1 lists %2 entries; only the first %3 "
                                           "are read")
                                .arg(settings.group())
                                .arg(size)
                                .arg(MaximumArraySize);
    return MaximumArraySize;
}

// Reads the roaster, its graphs, devices, controls, translation and ranges, skipping unusable
// keys. The full paths work because each reader called here leaves the shared settings object at
// the root again.
RoasterConfiguration RoasterSettings::configuration(const QString& roasterKey)
{
    // One settings object for the whole tree: each fresh one may read the
    // whole file again.
    QSettings settings;
    RoasterConfiguration values;
    values.roaster = roaster(settings, roasterKey);
    values.graphs = graphs(settings, roasterKey);
    for (const QString& key : usableKeys(readKeyList(settings, deviceListPath(roasterKey)))) {
        values.devices.append(deviceConfiguration(settings, deviceGroup(roasterKey, key)));
    }
    for (const QString& key : usableKeys(readKeyList(settings, controlListPath(roasterKey)))) {
        values.controls.append(control(settings, controlGroup(roasterKey, key)));
    }
    values.translation = translation(settings, roasterKey);
    // Recorded apart, because the column's text alone does not tell a missing entry from a stored
    // text that equals the default.
    values.translationColumnStored = settings.contains(
        translationGroup(roasterKey) + QLatin1Char('/') + QLatin1String(TranslationKeys::Column));
    for (const QString& key : usableKeys(readKeyList(settings, rangeListPath(roasterKey)))) {
        values.ranges.append(rangeConfiguration(settings, rangeGroup(roasterKey, key)));
    }
    return values;
}

// The driver decides which part is filled: a DI-145 gets its inputs, a Phidget temperature device
// its channel. For other devices both keep their initial state.
DeviceConfiguration RoasterSettings::deviceConfiguration(QSettings& settings, const QString& group)
{
    DeviceConfiguration values;
    values.group = group;
    values.device = device(settings, group);
    if (values.device.isDI145()) {
        values.inputs = di145Inputs(settings, group);
    } else if (values.device.isPhidget22Temperature()) {
        // Red stands in only when no color is stored for the channel.
        values.channel = channel(settings, group, QColor(Qt::red));
    }
    return values;
}

// Reads the inputs without looking at the driver, unlike deviceConfiguration(), so the caller must
// already know what kind of device the group holds.
DeviceConfiguration RoasterSettings::di145Configuration(const QString& group)
{
    QSettings settings;
    DeviceConfiguration values;
    values.group = group;
    values.device = device(settings, group);
    values.inputs = di145Inputs(settings, group);
    return values;
}

QList<DI145InputConfiguration> RoasterSettings::di145Inputs(QSettings& settings,
                                                            const QString& deviceGroupPath)
{
    QList<DI145InputConfiguration> inputs;
    for (int n = 1; n <= DI145ChannelKeys::ChannelCount; ++n) {
        DI145InputConfiguration input;
        const QString group = di145ChannelGroup(deviceGroupPath, n);
        input.number = n;
        input.input = di145Channel(settings, group);
        // The channel settings of a disabled input are not read and keep their initial values. The
        // input is still appended, so that input n is found at index n - 1.
        if (input.input.enabled) {
            input.channel = channel(settings, group);
        }
        inputs.append(input);
    }
    return inputs;
}

RangeConfiguration RoasterSettings::rangeConfiguration(const QString& group)
{
    QSettings settings;
    return rangeConfiguration(settings, group);
}

RangeConfiguration RoasterSettings::rangeConfiguration(QSettings& settings, const QString& group)
{
    RangeConfiguration values;
    values.group = group;
    values.range = range(settings, group);
    // The partner is read only if the modified percentage is shown and its key can be part of a
    // path. Otherwise partnerGroup stays empty, which RangeTimer takes to mean that there is no
    // partner.
    if (values.range.showModifiedPercent && isUsableKey(values.range.mpRange)) {
        values.partnerGroup = partnerRangeGroup(group, values.range.mpRange);
        // Read with range() rather than rangeConfiguration(), so a partner that names a further
        // range, or even this one, is not followed.
        values.partner = range(settings, values.partnerGroup);
    }
    return values;
}

RoasterGroupSettings RoasterSettings::roaster(const QString& roasterKey)
{
    QSettings settings;
    return roaster(settings, roasterKey);
}

RoasterGroupSettings RoasterSettings::roaster(QSettings& settings, const QString& roasterKey)
{
    // The scope needs its name: an unnamed temporary would be destroyed at the end of this
    // statement, and the reads below would happen outside the group.
    const GroupScope scope(settings, roasterGroup(roasterKey));
    RoasterGroupSettings values;
    values.name = settings.value(RoasterKeys::Name).toString();
    // Each number hands in the struct's own initial value as the default, so the defaults are kept
    // in one place, the struct.
    values.databaseId = RoasterFields::DatabaseId.readerValue(settings, values.databaseId);
    values.measurementInterval =
        RoasterFields::MeasurementInterval.readerValue(settings, values.measurementInterval);
    values.minimumBatchWeight =
        RoasterFields::MinimumBatchWeight.readerValue(settings, values.minimumBatchWeight);
    values.maximumBatchWeight =
        RoasterFields::MaximumBatchWeight.readerValue(settings, values.maximumBatchWeight);
    values.minimumBatchUnit =
        settings.value(RoasterKeys::MinimumBatchUnit, values.minimumBatchUnit).toString();
    values.maximumWeightUnit =
        settings.value(RoasterKeys::MaximumWeightUnit, values.maximumWeightUnit).toString();
    return values;
}

GraphSettings RoasterSettings::graphs(const QString& roasterKey)
{
    QSettings settings;
    return graphs(settings, roasterKey);
}

GraphSettings RoasterSettings::graphs(QSettings& settings, const QString& roasterKey)
{
    const GroupScope scope(settings, roasterGroup(roasterKey));
    GraphSettings values;
    // Stored in minutes and handed out in seconds: a stored 12 becomes 720. The tick interval
    // below is treated the same way.
    values.durationSeconds = GraphFields::Duration.readerValue(settings, 0) * 60;
    values.durationTickSeconds = GraphFields::DurationTickInterval.readerValue(settings, 0) * 60;
    // Each unit has a scale of its own in the store; neither is converted from the other.
    values.temperatureF = graphScale(settings, GraphFields::MinTempF, GraphFields::MaxTempF,
                                     GraphFields::TempFTickInterval);
    values.temperatureC = graphScale(settings, GraphFields::MinTempC, GraphFields::MaxTempC,
                                     GraphFields::TempCTickInterval);
    values.rateF =
        graphScale(settings, GraphFields::MinRateF, GraphFields::MaxRateF, GraphFields::RateTickF);
    values.rateC =
        graphScale(settings, GraphFields::MinRateC, GraphFields::MaxRateC, GraphFields::RateTickC);
    values.unitless = graphScale(settings, GraphFields::UnitlessMin, GraphFields::UnitlessMax,
                                 GraphFields::UnitlessTick);
    values.penWidth = GraphFields::PenWidth.readerValue(settings, values.penWidth);
    values.noteRadius = GraphFields::NoteRadius.readerValue(settings, values.noteRadius);
    return values;
}

QList<ReferenceColor> RoasterSettings::referenceColors(const QString& roasterKey)
{
    return referenceColorsAt(referenceColorsPath(roasterKey));
}

// Returns the entries in stored order with duplicates, which referenceColor() and
// referenceColorMap() resolve. An entry whose color is missing gets an invalid QColor.
QList<ReferenceColor> RoasterSettings::referenceColorsAt(const QString& arrayPath)
{
    QSettings settings;
    QList<ReferenceColor> colors;
    const int size = beginReadArray(settings, arrayPath);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        colors.append(ReferenceColor{settings.value(ReferenceColorKeys::Series).toString(),
                                     settings.value(ReferenceColorKeys::Color).value<QColor>()});
    }
    settings.endArray();
    return colors;
}

// A series listed twice keeps its last color, because insert() replaces the earlier one.
// referenceColor() settles duplicates the same way.
QMap<QString, QColor> RoasterSettings::referenceColorMap(const QString& arrayPath)
{
    QMap<QString, QColor> colors;
    for (const ReferenceColor& entry : referenceColorsAt(arrayPath)) {
        colors.insert(entry.series, entry.color);
    }
    return colors;
}

void RoasterSettings::writeReferenceColors(const QString& arrayPath,
                                           const QMap<QString, QColor>& colors)
{
    QSettings settings;
    // Removed first, so that a shorter map leaves no old entries behind the new ones.
    settings.remove(arrayPath);
    settings.beginWriteArray(arrayPath, int(colors.size()));
    int index = 0;
    // A QMap runs in key order, so the array is stored sorted by series name and not in the order
    // in which the colors were set.
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        settings.setArrayIndex(index++);
        settings.setValue(ReferenceColorKeys::Series, it.key());
        settings.setValue(ReferenceColorKeys::Color, it.value());
    }
    settings.endArray();
}

// Searches from the back so that the last of several entries wins: with Bean as red and later as
// blue, the result is blue. Names are compared with regard to case, and an unknown series gives an
// invalid QColor.
QColor RoasterSettings::referenceColor(const QList<ReferenceColor>& colors, const QString& series)
{
    for (auto it = colors.crbegin(); it != colors.crend(); ++it) {
        if (it->series == series) {
            return it->color;
        }
    }
    return QColor();
}

ControlSettings RoasterSettings::control(const QString& group)
{
    QSettings settings;
    return control(settings, group);
}

ControlSettings RoasterSettings::control(QSettings& settings, const QString& group)
{
    const GroupScope scope(settings, group);
    ControlSettings values;
    values.controlType = settings.value(ControlKeys::ControlType).toString();
    values.name = settings.value(ControlKeys::Name).toString();
    values.text = settings.value(ControlKeys::Text).toString();
    values.note = settings.value(ControlKeys::Note).toString();
    return values;
}

DeviceSettings RoasterSettings::device(const QString& group)
{
    QSettings settings;
    return device(settings, group);
}

DeviceSettings RoasterSettings::device(QSettings& settings, const QString& group)
{
    const GroupScope scope(settings, group);
    DeviceSettings values;
    values.driver = settings.value(DeviceKeys::Driver).toString();
    values.name = settings.value(DeviceKeys::Name).toString();
    values.deviceIdentifier = settings.value(DeviceKeys::DeviceIdentifier).toString();
    values.port = settings.value(DeviceKeys::Port).toString();
    // These three stay without a value when nothing readable is stored, so a stored 0 can be told
    // from a missing number.
    values.serialNumber = integerText(settings, DeviceKeys::SerialNumber);
    values.hubPort = integerText(settings, DeviceKeys::HubPort);
    values.channelIndex = integerText(settings, DeviceKeys::ChannelIndex);
    values.subclass = settings.value(DeviceKeys::Subclass).toInt();
    // A type or wiring for which choiceValue() returns nothing becomes 0 here, so these fields,
    // unlike the three numbers above, cannot show that it was missing.
    values.thermocoupleType = Phidget22Fields::ThermocoupleType.choiceValue(settings).value_or(0);
    values.rtdType = Phidget22Fields::RtdType.choiceValue(settings).value_or(0);
    values.rtdWiring = Phidget22Fields::RtdWiring.choiceValue(settings).value_or(0);
    return values;
}

// Goes through text, so a number stored as an integer and one stored as a string read alike. The
// text 12 gives 12; an empty text, 12a or a missing key gives no value.
std::optional<int> RoasterSettings::integerText(const QSettings& settings, const char* key)
{
    bool ok = false;
    const int number = settings.value(key).toString().toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return number;
}

DI145ChannelSettings RoasterSettings::di145Channel(const QString& group)
{
    QSettings settings;
    return di145Channel(settings, group);
}

DI145ChannelSettings RoasterSettings::di145Channel(QSettings& settings, const QString& group)
{
    const GroupScope scope(settings, group);
    DI145ChannelSettings values;
    // An input counts as disabled until the store says otherwise, and di145Inputs() then skips its
    // channel settings.
    values.enabled = settings.value(DI145ChannelKeys::Enabled, false).toBool();
    values.name = settings.value(DI145ChannelKeys::Name).toString();
    values.unit = settings.value(DI145ChannelKeys::Unit, 0).toInt();
    return values;
}

ChannelSettings RoasterSettings::channel(const QString& group, const QColor& absentColor)
{
    QSettings settings;
    return channel(settings, group, absentColor);
}

ChannelSettings RoasterSettings::channel(QSettings& settings, const QString& group,
                                         const QColor& absentColor)
{
    const GroupScope scope(settings, group);
    ChannelSettings values;
    // Tests for the key instead of passing a default, so absentColor replaces only a missing
    // entry. A stored value that is no color comes back as an invalid QColor.
    values.color = settings.contains(ChannelKeys::Color)
        ? settings.value(ChannelKeys::Color).value<QColor>()
        : absentColor;
    values.showIndicator = settings.value(ChannelKeys::ShowIndicator, true).toBool();
    values.logChannel = settings.value(ChannelKeys::LogChannel, true).toBool();
    // The default name is translated when it is read and is not written back, so it follows the
    // language in use at that time.
    values.rateName =
        settings
            .value(ChannelKeys::RateName, QCoreApplication::translate("RoasterSettings", "Rate"))
            .toString();
    values.logRate = settings.value(ChannelKeys::LogRate, true).toBool();
    // There is no substitute for this color: without a stored value it is an invalid QColor.
    values.rateColor = settings.value(ChannelKeys::RateColor).value<QColor>();
    values.limitPrecision = settings.value(ChannelKeys::LimitPrecision, false).toBool();
    using Fields = ChannelFields;
    values.decimalPlaces = Fields::DecimalPlaces.readerValue(settings, 0);
    // Widened before the multiplication: 3000000 s are 3000000000 ms, more than a 32-bit int can
    // hold. The smoothing window below is converted the same way.
    values.rateScaleMs = qint64(Fields::RateScale.readerValue(settings, 1)) * 1000;
    values.ewmaAlpha = Fields::EwmaAlpha.readerValue(settings, 1.0);
    values.smoothingWindowMs = qint64(Fields::SmoothingWindow.readerValue(settings, 0)) * 1000;
    values.linearWeight = Fields::LinearWeight.readerValue(settings, 1.0);
    // Must run while the scope is open, because the array's path is relative to the channel's
    // group.
    values.controlPoints = readControlPoints(settings);
    values.grossCalibration = settings.value(ChannelKeys::GrossCalibration, false).toBool();
    values.measuredLower = Fields::MeasuredLower.readerValue(settings, 0);
    values.mappedLower = Fields::MappedLower.readerValue(settings, 0);
    values.measuredUpper = Fields::MeasuredUpper.readerValue(settings, 0);
    values.mappedUpper = Fields::MappedUpper.readerValue(settings, 0);
    values.clamp = settings.value(ChannelKeys::Clamp, false).toBool();
    return values;
}

QList<ControlPoint> RoasterSettings::controlPoints(const QString& group)
{
    QSettings settings;
    // Declared after the settings object and so destroyed before it; endGroup() still has an
    // object to work on.
    const GroupScope scope(settings, group);
    return readControlPoints(settings);
}

TranslationSettings RoasterSettings::translation(const QString& roasterKey,
                                                 const QString& absentColumn)
{
    QSettings settings;
    return translation(settings, roasterKey, absentColumn);
}

TranslationSettings RoasterSettings::translation(QSettings& settings, const QString& roasterKey,
                                                 const QString& absentColumn)
{
    const GroupScope scope(settings, translationGroup(roasterKey));
    TranslationSettings values;
    // absentColumn is used only if the key is missing. A column stored as empty text comes back
    // empty.
    values.column = settings.value(TranslationKeys::Column, absentColumn).toString();
    values.autoEnabled = settings.value(TranslationKeys::AutoEnabled, false).toBool();
    values.threshold = TranslationFields::Threshold.readerValue(settings, 300);
    // Stored in seconds and handed out in milliseconds; the default of 90 gives 90000.
    values.skipMs = qint64(TranslationFields::Skip.readerValue(settings, 90)) * 1000;
    return values;
}

RangeSettings RoasterSettings::range(const QString& group)
{
    QSettings settings;
    return range(settings, group);
}

// Reads the range alone. The partner it may name is looked up by rangeConfiguration().
RangeSettings RoasterSettings::range(QSettings& settings, const QString& group)
{
    const GroupScope scope(settings, group);
    RangeSettings values;
    values.name = settings.value(RangeKeys::Name).toString();
    values.channel = settings.value(RangeKeys::Channel).toString();
    // A missing condition reads as 0. RangeTimer takes a 0 here as a start together with the
    // batch, and a 0 in endCondition as no end before recording stops.
    values.startCondition = settings.value(RangeKeys::StartCondition, 0).toInt();
    values.startValue = RangeFields::StartValue.readerValue(settings, 0);
    // Converted to milliseconds, the unit of the reading times it is compared with in RangeTimer.
    // The minimum duration below is converted for the same reason.
    values.skipMs = qint64(RangeFields::Skip.readerValue(settings, 90)) * 1000;
    values.startNote = settings.value(RangeKeys::StartNote).toString();
    values.endCondition = settings.value(RangeKeys::EndCondition, 0).toInt();
    values.endValue = RangeFields::EndValue.readerValue(settings, 0);
    values.endNote = settings.value(RangeKeys::EndNote).toString();
    values.minDurationMs = qint64(RangeFields::MinDuration.readerValue(settings, 0)) * 1000;
    values.showRate = settings.value(RangeKeys::ShowRate, true).toBool();
    values.showPercent = settings.value(RangeKeys::ShowPercent, false).toBool();
    values.showModifiedPercent = settings.value(RangeKeys::ShowModifiedPercent, false).toBool();
    values.mpMode = settings.value(RangeKeys::MpMode, 0).toInt();
    // Only the bare key of another range, kept as stored. It is checked and made into a path in
    // rangeConfiguration().
    values.mpRange = settings.value(RangeKeys::MpRange).toString();
    return values;
}
