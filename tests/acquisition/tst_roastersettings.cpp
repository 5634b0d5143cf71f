/*
 * Stores raw values under the settings paths of a roaster and checks what the RoasterSettings
 * readers make of them: defaults, unit conversion, bounds, list order and clean-up after removal.
 * The tests share the persistent settings store, mostly below "machines/aa", so they rely on
 * init() having emptied it first. A typical test writes through a short-lived QSettings, then
 * reads back through RoasterSettings, and some look at the raw entries again afterwards. The two
 * larger table tests pass a path or a reader name from their data function and look up the
 * matching reader in a map.
 */
#include "acquisition/RoasterSettings.h"
#include "support/MessageCapture.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <functional>

// Qt Test finds the tests through the meta-object, so a new one has to be declared as a private
// slot here, and a table test pairs with its data function by the "_data" suffix. Since the class
// with Q_OBJECT lives in a .cpp file, the .moc include at the end of the file supplies its
// meta-object code.
class TestRoasterSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. Without it a
    // row that stores one bad value would still see the values left by the rows before it.
    void init();
    void emptyRoasterReadsTheDefaults();
    void storedValuesAreReadAndConverted();
    void phidgetSelectorsApplyOnlyAsIntegers();
    void channelColourDefaultDependsOnTheDevice();
    void keyListsKeepTheirOrderAndShrink();
    void laterReferenceColourWins();
    void pathsOfTheTree();
    void numbersAreBoundedAsTheWindowLeavesThem_data();
    void numbersAreBoundedAsTheWindowLeavesThem();
    void oversizedArraysAreCut_data();
    void oversizedArraysAreCut();
    void keyListEntriesAreAppendedAndRemovedInOrder();
    void removingAnUnusableKeyKeepsEveryGroup_data();
    void removingAnUnusableKeyKeepsEveryGroup();
    void freshKeysAreThirtyTwoHexDigits();
};

namespace {

// Used both to write entries and to read them back, so the two sides cannot drift apart. The
// lambdas below use it without capturing it because it has static storage.
const QString Channel = QStringLiteral("machines/aa/devices/dd/channel1");

// What a reader makes of the roaster "aa", its channel and its range "r".
using Reading = std::function<double()>;

// Looks up a reader by the short name used in the data table. Nothing is read until the returned
// function is called, so the caller can store its value first. The int and qint64 fields are
// converted to double on return, which lets one table column hold all expected figures.
Reading reading(const QString& name)
{
    // Captured by copy in the lambdas below, because this local is gone by the time the returned
    // function runs.
    const QString range = RoasterSettings::rangeGroup("aa", "r");
    const QMap<QString, Reading> readings{
        {"interval", [] { return RoasterSettings::roaster("aa").measurementInterval; }},
        {"databaseId", [] { return RoasterSettings::roaster("aa").databaseId; }},
        {"maximumWeight", [] { return RoasterSettings::roaster("aa").maximumBatchWeight; }},
        {"duration", [] { return RoasterSettings::graphs("aa").durationSeconds; }},
        {"maxTempF", [] { return RoasterSettings::graphs("aa").temperatureF.maximum; }},
        {"tickTempF", [] { return RoasterSettings::graphs("aa").temperatureF.tickInterval; }},
        {"minRateF", [] { return RoasterSettings::graphs("aa").rateF.minimum; }},
        {"penWidth", [] { return RoasterSettings::graphs("aa").penWidth; }},
        {"noteRadius", [] { return RoasterSettings::graphs("aa").noteRadius; }},
        {"threshold", [] { return RoasterSettings::translation("aa").threshold; }},
        {"translationSkip", [] { return RoasterSettings::translation("aa").skipMs; }},
        {"rateScale", [] { return RoasterSettings::channel(Channel).rateScaleMs; }},
        {"alpha", [] { return RoasterSettings::channel(Channel).ewmaAlpha; }},
        {"window", [] { return RoasterSettings::channel(Channel).smoothingWindowMs; }},
        {"decimals", [] { return RoasterSettings::channel(Channel).decimalPlaces; }},
        {"linearWeight", [] { return RoasterSettings::channel(Channel).linearWeight; }},
        {"measuredUpper", [] { return RoasterSettings::channel(Channel).measuredUpper; }},
        {"point", [] { return RoasterSettings::channel(Channel).controlPoints.value(0).input; }},
        {"minDuration", [range] { return RoasterSettings::range(range).minDurationMs; }},
        {"startValue", [range] { return RoasterSettings::range(range).startValue; }},
        {"rangeSkip", [range] { return RoasterSettings::range(range).skipMs; }},
        {"thermocouple",
         [] { return RoasterSettings::device("machines/aa/devices/p").thermocoupleType; }},
    };
    // An unknown name yields an empty function, not an error. The caller has to check for that
    // before calling it, since calling an empty std::function throws.
    return readings.value(name);
}

} // namespace

void TestRoasterSettings::init()
{
    IsolatedSettings::clear();
}

// Nothing is stored at all here, so each figure is the reader's own fallback. Changing a default
// in RoasterSettings has to be matched here.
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
    // The default 0 lies outside the bounds applied to stored values: a missing duration reads as
    // 0 seconds, while a stored 0 is raised to 60.
    QCOMPARE(graphs.durationSeconds, 0);
    QCOMPARE(graphs.temperatureF.maximum, 0);
    QCOMPARE(graphs.unitless.tickInterval, 0);
    QCOMPARE(graphs.penWidth, 1.0);
    QCOMPARE(graphs.noteRadius, 3);

    // The second argument is the column name reported when none is stored, so "Note" must come
    // back unchanged.
    const TranslationSettings translation = RoasterSettings::translation(key, "Note");
    QCOMPARE(translation.column, QStringLiteral("Note"));
    QCOMPARE(translation.autoEnabled, false);
    QCOMPARE(translation.threshold, 300);
    // The fallback is already in milliseconds, whereas a stored skip is in seconds: 90000 here
    // matches a stored 90.
    QCOMPARE(translation.skipMs, qint64(90000));

    const ChannelSettings channel =
        RoasterSettings::channel(RoasterSettings::di145ChannelGroup("x", 1));
    // With no stored colour and no default passed in, the colour stays invalid, so callers can
    // tell "not set" from a real colour.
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

    // A range skips 90 seconds by default but has no minimum duration, so the two fallbacks must
    // not be mixed up.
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

// Several entries are stored in coarser units than the structs use: graph durations in minutes are
// read as seconds, and skips, smoothing windows, rate scales and minimum durations in seconds are
// read as milliseconds. Others, such as the measurement interval and the pen width, pass through
// unscaled.
void TestRoasterSettings::storedValuesAreReadAndConverted()
{
    const QString key = QStringLiteral("aa");
    const QString device = RoasterSettings::deviceGroup(key, "dd");
    const QString channelGroup = RoasterSettings::di145ChannelGroup(device, 2);
    {
        QSettings settings;
        // Minutes: 20 has to come back as 20 * 60 = 1200 seconds, and the tick of 2 below as 120.
        settings.setValue("machines/aa/graphDuration", 20);
        settings.setValue("machines/aa/graphDurationTickInterval", 2);
        settings.setValue("machines/aa/graphMinRateC", -5);
        settings.setValue("machines/aa/graphPenWidth", 2.5);
        // Already in milliseconds, so 100 must stay 100.
        settings.setValue("machines/aa/measurementInterval", 100);
        settings.setValue("machines/aa/translation/skip", 30);
        settings.setValue("machines/aa/translation/threshold", 250);
        settings.setValue(channelGroup + "/enabled", true);
        settings.setValue(channelGroup + "/unit", 2);
        settings.setValue(channelGroup + "/RateScale", 60);
        settings.setValue(channelGroup + "/SmoothingWindow", 3);
        settings.setValue(channelGroup + "/MappedUpper", 500);
        // No size is given, so endArray() writes it from the highest index used: index 1 gives a
        // size of 2. On disk the entries are numbered from 1.
        settings.beginWriteArray(channelGroup + "/ControlPoints");
        settings.setArrayIndex(0);
        settings.setValue("Input", 100.0);
        settings.setValue("Output", 110.0);
        settings.setArrayIndex(1);
        settings.setValue("Input", 300.0);
        settings.setValue("Output", 290.5);
        // The array has to be closed before the range values are written, because until then the
        // array path and index are put in front of each key.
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

// The selectors are optional, so "not set" stays distinct from a real number such as 0. Text that
// is no integer, including the empty string, counts as not set, while the text "3" is accepted as
// 3.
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
    // The -1 only stands in for an absent port, so a selector that was not parsed shows up as -1
    // against 3 instead of reading an empty optional.
    QCOMPARE(device.hubPort.value_or(-1), 3);
    QVERIFY(!device.channelIndex.has_value());
    QCOMPARE(device.subclass, 33);
}

// The second argument of channel() is the colour used while none is stored. A stored colour takes
// precedence over it, as blue does over red here.
void TestRoasterSettings::channelColourDefaultDependsOnTheDevice()
{
    // The group of the device itself is passed as the channel group, without a "/channelN" level
    // as in di145ChannelGroup().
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
    // Deliberately unsorted keys: a reader or writer that sorted them would return a, b, c.
    RoasterSettings::writeKeyList("machineList", {"b", "a", "c"});
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({"b", "a", "c"}));
    RoasterSettings::writeKeyList("machineList", {"c"});
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({"c"}));
    {
        // Reading by the array size would hide a leftover entry, so the raw keys are checked too.
        // Entries count from 1, which makes "machineList/2/key" the former second one.
        QSettings settings;
        QCOMPARE(settings.value("machineList/size").toInt(), 1);
        QVERIFY(!settings.contains("machineList/2/key"));
    }
    RoasterSettings::writeKeyList(RoasterSettings::rangeListPath("c"), {"r1", "r2"});
    QCOMPARE(RoasterSettings::rangeKeys("c"), QStringList({"r1", "r2"}));
}

// Duplicates are kept in the list and settled only at lookup: "Bean" is red at index 0 and blue at
// index 2, so the size is 3 and the lookup gives blue. A series that is not listed gives an
// invalid colour.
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

// These strings are where the settings live on disk. Changing one of them would leave values
// already stored under the old path unread.
void TestRoasterSettings::pathsOfTheTree()
{
    QCOMPARE(RoasterSettings::deviceGroup("k", "d"), QStringLiteral("machines/k/devices/d"));
    QCOMPARE(RoasterSettings::di145ChannelGroup("machines/k/devices/d", 3),
             QStringLiteral("machines/k/devices/d/channel3"));
    QCOMPARE(RoasterSettings::controlGroup("k", "c"), QStringLiteral("machines/k/controls/c"));
    QCOMPARE(RoasterSettings::translationGroup("k"), QStringLiteral("machines/k/translation"));
    // Only the last part of the path is replaced, so the partner range belongs to the same roaster
    // as the range it was derived from.
    QCOMPARE(RoasterSettings::partnerRangeGroup("machines/k/ranges/r1", "r2"),
             QStringLiteral("machines/k/ranges/r2"));
}

// Each row stores one raw value at a path and names the reader that should return the expected
// figure. The path is in stored units and the figure in the units of the struct, so a row can
// cover scaling and bounding at once.
void TestRoasterSettings::numbersAreBoundedAsTheWindowLeavesThem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("readingName");
    QTest::addColumn<double>("expected");

    // The parameter types turn plain literals into the types the columns were declared with.
    // Streaming an int such as 1 straight into the double column would be rejected by Qt Test.
    const auto row = [](const char* name, const QString& path, const QVariant& stored,
                        const char* readingName, double expected) {
        QTest::newRow(name) << path << stored << QString::fromLatin1(readingName) << expected;
    };
    const QString roaster = QStringLiteral("machines/aa/");
    // A tick of 0 ms would keep a core busy.
    row("interval 0", roaster + "measurementInterval", 0, "interval", 1);
    row("interval negative", roaster + "measurementInterval", -7, "interval", 1);
    row("interval too long", roaster + "measurementInterval", 5000, "interval", 1000);
    // Too large for an int, yet it must end at the upper bound of 1000, neither wrapping round nor
    // falling back to 250.
    row("interval beyond int", roaster + "measurementInterval", "1e12", "interval", 1000);
    // Whole-number settings are rounded, not truncated: 2.6 gives 3, where truncation would give
    // 2.
    row("interval with a fraction", roaster + "measurementInterval", "2.6", "interval", 3);
    // Text that is no number takes the default of 250, not the nearest bound.
    row("interval no number", roaster + "measurementInterval", "fast", "interval", 250);
    row("interval in range", roaster + "measurementInterval", 100, "interval", 100);
    row("database id", roaster + "databaseId", 150, "databaseId", 99);
    row("batch weight", roaster + "maximumBatchWeight", -5, "maximumWeight", 0);
    // The lower bound is one minute, read as 60 seconds. Two rows further down, text that is no
    // number gives the default 0 instead.
    row("graph duration 0", roaster + "graphDuration", 0, "duration", 60);
    // 1200 minutes would be 72000 seconds; the result is held at 60 minutes, which is 3600
    // seconds.
    row("graph duration long", roaster + "graphDuration", 1200, "duration", 3600);
    row("graph duration no number", roaster + "graphDuration", "x", "duration", 0);
    row("graph maximum", roaster + "graphMaxTempF", 1200, "maxTempF", 1000);
    row("graph tick 0", roaster + "graphTempFTickInterval", 0, "tickTempF", 1);
    row("graph rate minimum", roaster + "graphMinRateF", -500, "minRateF", -200);
    // The pen width is rounded to one decimal, so 2.46 becomes 2.5.
    row("pen width decimals", roaster + "graphPenWidth", 2.46, "penWidth", 2.5);
    row("pen width wide", roaster + "graphPenWidth", 50, "penWidth", 10);
    // Qt parses "nan" as a double, so a successful conversion is not enough to accept the value;
    // it has to end at the default of 1.
    row("pen width no number", roaster + "graphPenWidth", "nan", "penWidth", 1);
    row("note radius", roaster + "graphNoteRadius", 99, "noteRadius", 10);
    row("threshold", roaster + "translation/threshold", 5000, "threshold", 999);
    row("translation skip", roaster + "translation/skip", -3, "translationSkip", 0);
    // In seconds: 0 is raised to 1 second, read as 1000 ms.
    row("rate scale 0", Channel + "/RateScale", 0, "rateScale", 1000);
    row("smoothing weight 0", Channel + "/EWMAalpha", 0, "alpha", 0.01);
    row("smoothing weight huge", Channel + "/EWMAalpha", 1e308, "alpha", 1);
    row("smoothing weight infinite", Channel + "/EWMAalpha", "inf", "alpha", 1);
    // 600 seconds is cut to 60 and then read as 60000 ms.
    row("smoothing window", Channel + "/SmoothingWindow", 600, "window", 60000);
    row("decimal places", Channel + "/decimalPlaces", 400, "decimals", 99);
    row("linear weight", Channel + "/LinearWeight", 2, "linearWeight", 1);
    row("gross calibration", Channel + "/MeasuredUpper", 99999, "measuredUpper", 16384);
    // Stored calibration points are the window's to keep as they are.
    row("calibration point", Channel + "/ControlPoints/1/Input", 5000, "point", 5000);
    // The bound is in stored seconds: 500 is cut to 99, read as 99000 ms.
    row("minimum duration", roaster + "ranges/r/minDuration", 500, "minDuration", 99000);
    row("range start value", roaster + "ranges/r/startValue", 5000, "startValue", 999);
    row("range skip no number", roaster + "ranges/r/skip", "soon", "rangeSkip", 90000);
    // The type is a choice from a set, not a quantity. 3 is kept, and 9 falls back to 0 instead of
    // being moved to the nearest type.
    row("thermocouple type offered", roaster + "devices/p/thermocoupleType", 3, "thermocouple", 3);
    row("thermocouple type not offered", roaster + "devices/p/thermocoupleType", 9, "thermocouple",
        0);
}

void TestRoasterSettings::numbersAreBoundedAsTheWindowLeavesThem()
{
    QFETCH(QString, path);
    QFETCH(QVariant, stored);
    QFETCH(QString, readingName);
    QFETCH(double, expected);
    {
        QSettings settings;
        settings.setValue(path, stored);
        // QSettings arrays are read by their size entry. Without it the row that stores
        // "ControlPoints/1/Input" would see an empty list, and value(0) would give a default
        // point. It does not affect the other rows.
        settings.setValue(Channel + "/ControlPoints/size", 1);
    }
    const Reading read = reading(readingName);
    // Catches a misspelt reader name in the table before the empty function is called.
    QVERIFY(read);
    QCOMPARE(read(), expected);
}

// The path doubles as the key into the map of readers in the test, so a new row needs an entry
// there under exactly the same string.
void TestRoasterSettings::oversizedArraysAreCut_data()
{
    QTest::addColumn<QString>("arrayPath");
    QTest::newRow("roasters") << QStringLiteral("machineList");
    QTest::newRow("devices") << QStringLiteral("machines/aa/deviceList");
    QTest::newRow("controls") << QStringLiteral("machines/aa/controlList");
    QTest::newRow("ranges") << QStringLiteral("machines/aa/rangeList");
    QTest::newRow("reference colours") << QStringLiteral("machines/aa/referenceColors");
    QTest::newRow("calibration points") << Channel + "/ControlPoints";
}

// The size entry is just a stored number and can claim far more entries than exist. The readers
// must stop at MaximumArraySize and log one warning that names the array and the claimed size.
void TestRoasterSettings::oversizedArraysAreCut()
{
    QFETCH(QString, arrayPath);
    {
        QSettings settings;
        // Claims a hundred million entries although a single key is stored below.
        settings.setValue(arrayPath + "/size", 100000000);
        settings.setValue(arrayPath + "/1/key", "first");
    }
    const QMap<QString, std::function<qsizetype()>> readers{
        {"machineList", [] { return RoasterSettings::roasterKeys().size(); }},
        {"machines/aa/deviceList", [] { return RoasterSettings::deviceKeys("aa").size(); }},
        {"machines/aa/controlList", [] { return RoasterSettings::controlKeys("aa").size(); }},
        {"machines/aa/rangeList", [] { return RoasterSettings::rangeKeys("aa").size(); }},
        {"machines/aa/referenceColors",
         [] { return RoasterSettings::referenceColors("aa").size(); }},
        {Channel + "/ControlPoints",
         [] { return RoasterSettings::channel(Channel).controlPoints.size(); }},
    };
    // Created before the reader runs, so that the warning logged during the read is captured.
    MessageCapture log;
    QElapsedTimer timer;
    timer.start();
    // The count equals the limit although only one key is stored, so absent entries below the
    // limit still count as elements.
    QCOMPARE(readers.value(arrayPath)(), qsizetype(RoasterSettings::MaximumArraySize));
    // Generous: reading all of them took minutes and gigabytes.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    // Only messages naming this array are counted, so unrelated output cannot upset the count.
    // Exactly one is expected, not one for each entry dropped.
    QStringList warnings;
    for (const QString& message : log.messages()) {
        if (message.contains(arrayPath)) {
            warnings.append(message);
        }
    }
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains("100000000"));
}

// Lists may hold the same key twice. Removal by default takes one occurrence for each key given,
// closes the gap and removes the settings group of the key: c1, c2, c1, c3, c4 without c1 and c3
// leaves c2, c1, c4.
void TestRoasterSettings::keyListEntriesAreAppendedAndRemovedInOrder()
{
    const QString list = RoasterSettings::controlListPath("aa");
    // Binds the roaster key, because removeFromKeyList() passes just the entry's key to the
    // function that builds the group path.
    const auto group = [](const QString& key) { return RoasterSettings::controlGroup("aa", key); };
    RoasterSettings::writeKeyList(list, {"c1", "c2", "c1", "c3"});
    RoasterSettings::appendToKeyList(list, "c4");
    QCOMPARE(RoasterSettings::controlKeys("aa"), QStringList({"c1", "c2", "c1", "c3", "c4"}));
    {
        QSettings settings;
        for (const char* key : {"c1", "c2", "c3", "c4"}) {
            settings.setValue(group(key) + "/name", key);
        }
    }
    // The first occurrence goes, with the group of the key.
    RoasterSettings::removeFromKeyList(list, {"c1", "c3"}, group);
    QCOMPARE(RoasterSettings::controlKeys("aa"), QStringList({"c2", "c1", "c4"}));
    // Stays open across the second removal below. QSettings objects on the same store within one
    // process see each other's changes, so the later size check reads the new value.
    QSettings settings;
    // The group belongs to the key, not to a list entry, so it is gone even though a second c1 is
    // still listed.
    QVERIFY(!settings.contains(group("c1") + "/name"));
    QVERIFY(!settings.contains(group("c3") + "/name"));
    QVERIFY(settings.contains(group("c2") + "/name"));
    QCOMPARE(settings.value(list + "/size").toInt(), 3);
    // The list had five entries and now has three, so what used to be in the fourth place must be
    // deleted, not just left beyond the size.
    QVERIFY(!settings.contains(list + "/4/key"));

    RoasterSettings::removeFromKeyList(list, {"c2", "c1", "c4"}, group);
    // toInt() also gives 0 when the entry is missing, so an emptied list may either store a size
    // of 0 or have no size.
    QCOMPARE(settings.value(list + "/size").toInt(), 0);
    QVERIFY(RoasterSettings::controlKeys("aa").isEmpty());

    // A roaster is listed at most once after it has gone.
    RoasterSettings::writeKeyList("machineList", {"aa", "bb", "aa"});
    // With Occurrences::All both entries of aa go, the first and the third, which leaves only bb.
    RoasterSettings::removeFromKeyList("machineList", {"aa"}, &RoasterSettings::roasterGroup,
                                       RoasterSettings::Occurrences::All);
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({"bb"}));
}

// Keys that do not name exactly one group. Appended to "machines/", an empty key or bare slashes
// would lead to the parent of all roasters, and removing that would delete every one of them.
void TestRoasterSettings::removingAnUnusableKeyKeepsEveryGroup_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral("");
    QTest::newRow("slash") << QStringLiteral("/");
    QTest::newRow("slashes") << QStringLiteral("//");
    // As a roaster key, the group of roaster aa's controls.
    QTest::newRow("another entry's group") << QStringLiteral("aa/controls");
    QTest::newRow("another entry's group, slashes around") << QStringLiteral("/aa/controls/");
}

// Such a key must disappear from the list while no stored group is touched. This is checked at two
// levels, for the list of roasters and for the controls of one roaster.
void TestRoasterSettings::removingAnUnusableKeyKeepsEveryGroup()
{
    QFETCH(QString, key);
    {
        QSettings settings;
        settings.setValue("machines/aa/name", "First");
        settings.setValue("machines/aa/controls/c1/name", "Crack");
        settings.setValue("machines/bb/name", "Second");
    }
    // Placed between two good keys, so the check also shows that both neighbours survive in order.
    RoasterSettings::writeKeyList("machineList", {"aa", key, "bb"});
    RoasterSettings::removeFromKeyList("machineList", {key}, &RoasterSettings::roasterGroup,
                                       RoasterSettings::Occurrences::All);
    QCOMPARE(RoasterSettings::roasterKeys(), QStringList({"aa", "bb"}));

    const QString controls = RoasterSettings::controlListPath("aa");
    RoasterSettings::writeKeyList(controls, {key, "c1"});
    // controlGroup() takes two arguments, so a lambda supplies the roaster. With an empty key the
    // path would be that of all controls of aa, which is why c1 is checked below.
    RoasterSettings::removeFromKeyList(controls, {key}, [](const QString& control) {
        return RoasterSettings::controlGroup("aa", control);
    });
    QCOMPARE(RoasterSettings::controlKeys("aa"), QStringList({"c1"}));

    // Read from the raw store because the key lists alone would not reveal a deleted group.
    QSettings settings;
    QCOMPARE(settings.value("machines/aa/name").toString(), QStringLiteral("First"));
    QCOMPARE(settings.value("machines/aa/controls/c1/name").toString(), QStringLiteral("Crack"));
    QCOMPARE(settings.value("machines/bb/name").toString(), QStringLiteral("Second"));
}

// The digits contain no slash, so a new key forms exactly one level in a settings path. Two calls
// in a row must also differ, as the key is what keeps two entries' groups apart.
void TestRoasterSettings::freshKeysAreThirtyTwoHexDigits()
{
    const QString first = RoasterSettings::newKey();
    QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch(), qPrintable(first));
    QVERIFY(RoasterSettings::newKey() != first);
}

MARVOK_TEST_MAIN(TestRoasterSettings)
#include "tst_roastersettings.moc"
