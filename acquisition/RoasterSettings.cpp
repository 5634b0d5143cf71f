#include "acquisition/RoasterSettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

GraphScale graphScale(const QSettings& settings, const char* minimum, const char* maximum,
                      const char* tick)
{
    GraphScale scale;
    scale.minimum = settings.value(minimum).toInt();
    scale.maximum = settings.value(maximum).toInt();
    scale.tickInterval = settings.value(tick).toInt();
    return scale;
}

} // namespace

QString RoasterSettings::roasterGroup(const QString& roasterKey)
{
    return QStringLiteral("machines/%1").arg(roasterKey);
}

QString RoasterSettings::deviceGroup(const QString& roasterKey, const QString& deviceKey)
{
    return QStringLiteral("machines/%1/devices/%2").arg(roasterKey, deviceKey);
}

QString RoasterSettings::di145ChannelGroup(const QString& deviceGroupPath, int channel)
{
    return QStringLiteral("%1/channel%2").arg(deviceGroupPath).arg(channel);
}

QString RoasterSettings::controlGroup(const QString& roasterKey, const QString& controlKey)
{
    return QStringLiteral("machines/%1/controls/%2").arg(roasterKey, controlKey);
}

QString RoasterSettings::rangeGroup(const QString& roasterKey, const QString& rangeKey)
{
    return QStringLiteral("machines/%1/ranges/%2").arg(roasterKey, rangeKey);
}

QString RoasterSettings::rangeListPath(const QString& roasterKey)
{
    return QStringLiteral("machines/%1/%2").arg(roasterKey, QLatin1String(RangeListArray));
}

QString RoasterSettings::translationGroup(const QString& roasterKey)
{
    return QStringLiteral("machines/%1/translation").arg(roasterKey);
}

QString RoasterSettings::referenceColorsPath(const QString& roasterKey)
{
    return QStringLiteral("machines/%1/%2")
        .arg(roasterKey, QLatin1String(ReferenceColorKeys::Array));
}

QString RoasterSettings::partnerRangeGroup(const QString& rangeGroupPath, const QString& mpRange)
{
    return rangeGroup(rangeGroupPath.section(QLatin1Char('/'), 1, 1), mpRange);
}

QStringList RoasterSettings::roasterKeys()
{
    return readKeyList(QLatin1String(MachineListArray));
}

QStringList RoasterSettings::deviceKeys(const QString& roasterKey)
{
    return readKeyList(roasterGroup(roasterKey) + QLatin1Char('/')
                       + QLatin1String(DeviceListArray));
}

QStringList RoasterSettings::controlKeys(const QString& roasterKey)
{
    return readKeyList(roasterGroup(roasterKey) + QLatin1Char('/')
                       + QLatin1String(ControlListArray));
}

QStringList RoasterSettings::rangeKeys(const QString& roasterKey)
{
    return readKeyList(rangeListPath(roasterKey));
}

QStringList RoasterSettings::readKeyList(const QString& arrayPath)
{
    QSettings settings;
    QStringList keys;
    const int size = settings.beginReadArray(arrayPath);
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
    settings.beginWriteArray(arrayPath, int(keys.size()));
    for (int i = 0; i < keys.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(ListEntryKey, keys.at(i));
    }
    settings.endArray();
}

RoasterGroupSettings RoasterSettings::roaster(const QString& roasterKey)
{
    QSettings settings;
    settings.beginGroup(roasterGroup(roasterKey));
    RoasterGroupSettings values;
    values.name = settings.value(RoasterKeys::Name).toString();
    values.databaseId = settings.value(RoasterKeys::DatabaseId).toInt();
    values.measurementInterval =
        settings.value(RoasterKeys::MeasurementInterval, values.measurementInterval).toInt();
    values.minimumBatchWeight =
        settings.value(RoasterKeys::MinimumBatchWeight, values.minimumBatchWeight).toDouble();
    values.maximumBatchWeight =
        settings.value(RoasterKeys::MaximumBatchWeight, values.maximumBatchWeight).toDouble();
    values.minimumBatchUnit =
        settings.value(RoasterKeys::MinimumBatchUnit, values.minimumBatchUnit).toString();
    values.maximumWeightUnit =
        settings.value(RoasterKeys::MaximumWeightUnit, values.maximumWeightUnit).toString();
    return values;
}

GraphSettings RoasterSettings::graphs(const QString& roasterKey)
{
    QSettings settings;
    settings.beginGroup(roasterGroup(roasterKey));
    GraphSettings values;
    values.durationSeconds = settings.value(GraphKeys::Duration).toInt() * 60;
    values.durationTickSeconds = settings.value(GraphKeys::DurationTickInterval).toInt() * 60;
    values.temperatureF = graphScale(settings, GraphKeys::MinTempF, GraphKeys::MaxTempF,
                                     GraphKeys::TempFTickInterval);
    values.temperatureC = graphScale(settings, GraphKeys::MinTempC, GraphKeys::MaxTempC,
                                     GraphKeys::TempCTickInterval);
    values.rateF =
        graphScale(settings, GraphKeys::MinRateF, GraphKeys::MaxRateF, GraphKeys::RateTickF);
    values.rateC =
        graphScale(settings, GraphKeys::MinRateC, GraphKeys::MaxRateC, GraphKeys::RateTickC);
    values.unitless = graphScale(settings, GraphKeys::UnitlessMin, GraphKeys::UnitlessMax,
                                 GraphKeys::UnitlessTick);
    values.penWidth = settings.value(GraphKeys::PenWidth, values.penWidth).toDouble();
    values.noteRadius = settings.value(GraphKeys::NoteRadius, values.noteRadius).toInt();
    return values;
}

QList<ReferenceColor> RoasterSettings::referenceColors(const QString& roasterKey)
{
    QSettings settings;
    QList<ReferenceColor> colors;
    const int size = settings.beginReadArray(referenceColorsPath(roasterKey));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        colors.append(ReferenceColor{settings.value(ReferenceColorKeys::Series).toString(),
                                     settings.value(ReferenceColorKeys::Color).value<QColor>()});
    }
    settings.endArray();
    return colors;
}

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
    settings.beginGroup(group);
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
    settings.beginGroup(group);
    DeviceSettings values;
    values.driver = settings.value(DeviceKeys::Driver).toString();
    values.name = settings.value(DeviceKeys::Name).toString();
    values.deviceIdentifier = settings.value(DeviceKeys::DeviceIdentifier).toString();
    values.port = settings.value(DeviceKeys::Port).toString();
    values.serialNumber = integerText(settings, DeviceKeys::SerialNumber);
    values.hubPort = integerText(settings, DeviceKeys::HubPort);
    values.channelIndex = integerText(settings, DeviceKeys::ChannelIndex);
    values.subclass = settings.value(DeviceKeys::Subclass).toInt();
    values.thermocoupleType = settings.value(DeviceKeys::ThermocoupleType).toInt();
    values.rtdType = settings.value(DeviceKeys::RtdType).toInt();
    values.rtdWiring = settings.value(DeviceKeys::RtdWiring).toInt();
    return values;
}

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
    settings.beginGroup(group);
    DI145ChannelSettings values;
    values.enabled = settings.value(DI145ChannelKeys::Enabled, false).toBool();
    values.name = settings.value(DI145ChannelKeys::Name).toString();
    values.unit = settings.value(DI145ChannelKeys::Unit, 0).toInt();
    return values;
}

ChannelSettings RoasterSettings::channel(const QString& group, const QColor& absentColor)
{
    QSettings settings;
    settings.beginGroup(group);
    ChannelSettings values;
    values.color = settings.contains(ChannelKeys::Color)
        ? settings.value(ChannelKeys::Color).value<QColor>()
        : absentColor;
    values.showIndicator = settings.value(ChannelKeys::ShowIndicator, true).toBool();
    values.logChannel = settings.value(ChannelKeys::LogChannel, true).toBool();
    values.rateName =
        settings
            .value(ChannelKeys::RateName, QCoreApplication::translate("RoasterSettings", "Rate"))
            .toString();
    values.logRate = settings.value(ChannelKeys::LogRate, true).toBool();
    values.rateColor = settings.value(ChannelKeys::RateColor).value<QColor>();
    values.limitPrecision = settings.value(ChannelKeys::LimitPrecision, false).toBool();
    values.decimalPlaces = settings.value(ChannelKeys::DecimalPlaces, 0).toInt();
    values.rateScaleMs = qint64(settings.value(ChannelKeys::RateScale, 1).toInt()) * 1000;
    values.ewmaAlpha = settings.value(ChannelKeys::EwmaAlpha, 1.0).toDouble();
    values.smoothingWindowMs =
        qint64(settings.value(ChannelKeys::SmoothingWindow, 0).toInt()) * 1000;
    values.linearWeight = settings.value(ChannelKeys::LinearWeight, 1.0).toDouble();
    const int points = settings.beginReadArray(ChannelKeys::ControlPoints);
    for (int i = 0; i < points; ++i) {
        settings.setArrayIndex(i);
        values.controlPoints.append(
            ControlPoint{settings.value(ChannelKeys::ControlPointInput).toDouble(),
                         settings.value(ChannelKeys::ControlPointOutput).toDouble()});
    }
    settings.endArray();
    values.grossCalibration = settings.value(ChannelKeys::GrossCalibration, false).toBool();
    values.measuredLower = settings.value(ChannelKeys::MeasuredLower).toDouble();
    values.mappedLower = settings.value(ChannelKeys::MappedLower).toDouble();
    values.measuredUpper = settings.value(ChannelKeys::MeasuredUpper).toDouble();
    values.mappedUpper = settings.value(ChannelKeys::MappedUpper).toDouble();
    values.clamp = settings.value(ChannelKeys::Clamp, false).toBool();
    return values;
}

TranslationSettings RoasterSettings::translation(const QString& roasterKey,
                                                 const QString& absentColumn)
{
    QSettings settings;
    settings.beginGroup(translationGroup(roasterKey));
    TranslationSettings values;
    values.column = settings.value(TranslationKeys::Column, absentColumn).toString();
    values.autoEnabled = settings.value(TranslationKeys::AutoEnabled, false).toBool();
    values.threshold = settings.value(TranslationKeys::Threshold, 300).toInt();
    values.skipMs = qint64(settings.value(TranslationKeys::Skip, 90).toInt()) * 1000;
    return values;
}

RangeSettings RoasterSettings::range(const QString& group)
{
    QSettings settings;
    settings.beginGroup(group);
    RangeSettings values;
    values.name = settings.value(RangeKeys::Name).toString();
    values.channel = settings.value(RangeKeys::Channel).toString();
    values.startCondition = settings.value(RangeKeys::StartCondition, 0).toInt();
    values.startValue = settings.value(RangeKeys::StartValue).toDouble();
    values.skipMs = qint64(settings.value(RangeKeys::Skip, 90).toInt()) * 1000;
    values.startNote = settings.value(RangeKeys::StartNote).toString();
    values.endCondition = settings.value(RangeKeys::EndCondition, 0).toInt();
    values.endValue = settings.value(RangeKeys::EndValue).toDouble();
    values.endNote = settings.value(RangeKeys::EndNote).toString();
    values.minDurationMs = qint64(settings.value(RangeKeys::MinDuration, 0).toInt()) * 1000;
    values.showRate = settings.value(RangeKeys::ShowRate, true).toBool();
    values.showPercent = settings.value(RangeKeys::ShowPercent, false).toBool();
    values.showModifiedPercent = settings.value(RangeKeys::ShowModifiedPercent, false).toBool();
    values.mpMode = settings.value(RangeKeys::MpMode, 0).toInt();
    values.mpRange = settings.value(RangeKeys::MpRange).toString();
    return values;
}
