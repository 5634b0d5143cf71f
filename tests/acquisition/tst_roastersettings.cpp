#include "acquisition/RoasterSettings.h"
#include "support/TestMain.h"

#include <QSettings>
#include <QTest>

class TestRoasterSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyRoasterReadsTheDefaults();
    void storedValuesAreReadAndConverted();
    void phidgetSelectorsApplyOnlyAsIntegers();
    void channelColourDefaultDependsOnTheDevice();
    void keyListsKeepTheirOrderAndShrink();
    void laterReferenceColourWins();
    void pathsOfTheTree();
};

void TestRoasterSettings::init()
{
    IsolatedSettings::clear();
}

void TestRoasterSettings::emptyRoasterReadsTheDefaults()
{
    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    const RoasterGroupSettings roaster = RoasterSettings::roaster(key);
    QCOMPARE(roaster.name, QString());
    QCOMPARE(roaster.databaseId, 0);
    QCOMPARE(roaster.measurementInterval, 250);
    QCOMPARE(roaster.maximumBatchWeight, 1000.0);
    QCOMPARE(roaster.maximumWeightUnit, QStringLiteral("Lb"));

    const GraphSettings graphs = RoasterSettings::graphs(key);
    QCOMPARE(graphs.durationSeconds, 0);
    QCOMPARE(graphs.temperatureF.maximum, 0);
    QCOMPARE(graphs.unitless.tickInterval, 0);
    QCOMPARE(graphs.penWidth, 1.0);
    QCOMPARE(graphs.noteRadius, 3);

    const TranslationSettings translation = RoasterSettings::translation(key, "Note");
    QCOMPARE(translation.column, QStringLiteral("Note"));
    QCOMPARE(translation.autoEnabled, false);
    QCOMPARE(translation.threshold, 300);
    QCOMPARE(translation.skipMs, qint64(90000));

    const ChannelSettings channel =
        RoasterSettings::channel(RoasterSettings::di145ChannelGroup("x", 1));
    QVERIFY(!channel.color.isValid());
    QVERIFY(channel.showIndicator);
    QVERIFY(channel.logChannel);
    QVERIFY(channel.logRate);
    QCOMPARE(channel.rateName, QStringLiteral("Rate"));
    QVERIFY(!channel.rateColor.isValid());
    QCOMPARE(channel.rateScaleMs, qint64(1000));
    QCOMPARE(channel.ewmaAlpha, 1.0);
    QCOMPARE(channel.smoothingWindowMs, qint64(0));
    QCOMPARE(channel.linearWeight, 1.0);
    QVERIFY(channel.controlPoints.isEmpty());
    QVERIFY(!channel.grossCalibration);
    QVERIFY(!channel.clamp);

    const RangeSettings range = RoasterSettings::range(RoasterSettings::rangeGroup(key, "r"));
    QCOMPARE(range.startCondition, 0);
    QCOMPARE(range.skipMs, qint64(90000));
    QCOMPARE(range.minDurationMs, qint64(0));
    QVERIFY(range.showRate);
    QVERIFY(!range.showPercent);
    QVERIFY(!range.showModifiedPercent);

    QVERIFY(!RoasterSettings::control(RoasterSettings::controlGroup(key, "c")).isButton());
    const DI145ChannelSettings input = RoasterSettings::di145Channel("x/channel1");
    QVERIFY(!input.enabled);
    QCOMPARE(input.unit, 0);
    QVERIFY(RoasterSettings::deviceKeys(key).isEmpty());
}

void TestRoasterSettings::storedValuesAreReadAndConverted()
{
    const QString key = QStringLiteral("aa");
    const QString device = RoasterSettings::deviceGroup(key, "dd");
    const QString channelGroup = RoasterSettings::di145ChannelGroup(device, 2);
    {
        QSettings settings;
        settings.setValue("machines/aa/graphDuration", 20);
        settings.setValue("machines/aa/graphDurationTickInterval", 2);
        settings.setValue("machines/aa/graphMinRateC", -5);
        settings.setValue("machines/aa/graphPenWidth", 2.5);
        settings.setValue("machines/aa/measurementInterval", 100);
        settings.setValue("machines/aa/translation/skip", 30);
        settings.setValue("machines/aa/translation/threshold", 250);
        settings.setValue(channelGroup + "/enabled", true);
        settings.setValue(channelGroup + "/unit", 2);
        settings.setValue(channelGroup + "/RateScale", 60);
        settings.setValue(channelGroup + "/SmoothingWindow", 3);
        settings.setValue(channelGroup + "/MappedUpper", 500);
        settings.beginWriteArray(channelGroup + "/ControlPoints");
        settings.setArrayIndex(0);
        settings.setValue("Input", 100.0);
        settings.setValue("Output", 110.0);
        settings.setArrayIndex(1);
        settings.setValue("Input", 300.0);
        settings.setValue("Output", 290.5);
        settings.endArray();
        settings.setValue("machines/aa/ranges/r/minDuration", 45);
        settings.setValue("machines/aa/ranges/r/startValue", 300);
    }

    const GraphSettings graphs = RoasterSettings::graphs(key);
    QCOMPARE(graphs.durationSeconds, 1200);
    QCOMPARE(graphs.durationTickSeconds, 120);
    QCOMPARE(graphs.rateC.minimum, -5);
    QCOMPARE(graphs.penWidth, 2.5);
    QCOMPARE(RoasterSettings::roaster(key).measurementInterval, 100);

    const TranslationSettings translation = RoasterSettings::translation(key);
    QCOMPARE(translation.skipMs, qint64(30000));
    QCOMPARE(translation.threshold, 250);

    const DI145ChannelSettings input = RoasterSettings::di145Channel(channelGroup);
    QVERIFY(input.enabled);
    // Only 1 means unitless; other values are temperatures.
    QVERIFY(!input.isUnitless());

    const ChannelSettings channel = RoasterSettings::channel(channelGroup);
    QCOMPARE(channel.rateScaleMs, qint64(60000));
    QCOMPARE(channel.smoothingWindowMs, qint64(3000));
    QCOMPARE(channel.mappedUpper, 500.0);
    QCOMPARE(channel.controlPoints.size(), 2);
    QCOMPARE(channel.controlPoints.at(1).input, 300.0);
    QCOMPARE(channel.controlPoints.at(1).output, 290.5);

    const RangeSettings range = RoasterSettings::range(RoasterSettings::rangeGroup(key, "r"));
    QCOMPARE(range.minDurationMs, qint64(45000));
    QCOMPARE(range.startValue, 300.0);
}

void TestRoasterSettings::phidgetSelectorsApplyOnlyAsIntegers()
{
    {
        QSettings settings;
        settings.setValue("machines/aa/devices/p/driver", "Phidget22Temperature");
        settings.setValue("machines/aa/devices/p/serialNumber", "");
        settings.setValue("machines/aa/devices/p/hubPort", "3");
        settings.setValue("machines/aa/devices/p/channelIndex", "x");
        settings.setValue("machines/aa/devices/p/subclass", 33);
    }
    const DeviceSettings device = RoasterSettings::device("machines/aa/devices/p");
    QVERIFY(device.isPhidget22Temperature());
    QVERIFY(!device.isDI145());
    QVERIFY(!device.serialNumber.has_value());
    QCOMPARE(device.hubPort.value_or(-1), 3);
    QVERIFY(!device.channelIndex.has_value());
    QCOMPARE(device.subclass, 33);
}

void TestRoasterSettings::channelColourDefaultDependsOnTheDevice()
{
    const ChannelSettings phidget = RoasterSettings::channel("machines/aa/devices/p", Qt::red);
    QCOMPARE(phidget.color, QColor(Qt::red));
    {
        QSettings settings;
        settings.setValue("machines/aa/devices/p/color", QColor(Qt::blue));
    }
    QCOMPARE(RoasterSettings::channel("machines/aa/devices/p", Qt::red).color, QColor(Qt::blue));
}

void TestRoasterSettings::keyListsKeepTheirOrderAndShrink()
{
    RoasterSettings::writeKeyList("machineList", {"b", "a", "c"});
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({"b", "a", "c"}));
    RoasterSettings::writeKeyList("machineList", {"c"});
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({"c"}));
    {
        QSettings settings;
        QCOMPARE(settings.value("machineList/size").toInt(), 1);
        QVERIFY(!settings.contains("machineList/2/key"));
    }
    RoasterSettings::writeKeyList(RoasterSettings::rangeListPath("c"), {"r1", "r2"});
    QCOMPARE(RoasterSettings::rangeKeys("c"), QStringList({"r1", "r2"}));
}

void TestRoasterSettings::laterReferenceColourWins()
{
    {
        QSettings settings;
        settings.beginWriteArray("machines/aa/referenceColors");
        const QList<QPair<QString, QColor>> entries = {
            {"Bean", Qt::red}, {"Air", Qt::green}, {"Bean", Qt::blue}};
        for (int i = 0; i < entries.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue("Series", entries.at(i).first);
            settings.setValue("Color", entries.at(i).second);
        }
        settings.endArray();
    }
    const QList<ReferenceColor> colors = RoasterSettings::referenceColors("aa");
    QCOMPARE(colors.size(), 3);
    QCOMPARE(RoasterSettings::referenceColor(colors, "Bean"), QColor(Qt::blue));
    QCOMPARE(RoasterSettings::referenceColor(colors, "Air"), QColor(Qt::green));
    QVERIFY(!RoasterSettings::referenceColor(colors, "Exhaust").isValid());
}

void TestRoasterSettings::pathsOfTheTree()
{
    QCOMPARE(RoasterSettings::deviceGroup("k", "d"), QStringLiteral("machines/k/devices/d"));
    QCOMPARE(RoasterSettings::di145ChannelGroup("machines/k/devices/d", 3),
             QStringLiteral("machines/k/devices/d/channel3"));
    QCOMPARE(RoasterSettings::controlGroup("k", "c"), QStringLiteral("machines/k/controls/c"));
    QCOMPARE(RoasterSettings::translationGroup("k"), QStringLiteral("machines/k/translation"));
    QCOMPARE(RoasterSettings::partnerRangeGroup("machines/k/ranges/r1", "r2"),
             QStringLiteral("machines/k/ranges/r2"));
}

MARVOK_TEST_MAIN(TestRoasterSettings)
#include "tst_roastersettings.moc"
