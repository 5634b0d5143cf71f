/*
 * Builds roasters from settings written by the fixture and checks their indicators, columns,
 * graphs, recording and lifetime. The settings have to be complete before a Roaster is
 * constructed, so a function that changes the fixture writes it again first. Data enters in two
 * ways: simulator tests read a simulated unit over a port, while others put measurements straight
 * into a channel and emit tick() themselves. Recorded data is then read from the live batch, whose
 * last column holds the notes. The batch clock is shifted, not waited for, where a note needs a
 * certain time.
 */
#include "support/Di145SimulatorProcess.h"
#include "support/RoasterFixture.h"
#include "support/TestMain.h"

#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Device.h"
#include "batch/Batch.h"
#include "batch/BatchColumn.h"
#include "batch/MultiBatchModel.h"
#include "batch/ValueColumn.h"
#include "roasting/GraphModel.h"
#include "roasting/GraphWidget.h"
#include "roasting/Roaster.h"
#include "roasting/TemperatureIndicatorModel.h"
#include "roasting/TimerIndicatorModel.h"
#include "roasting/ValueIndicatorModel.h"
#include "util/TextHelpers.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The notes are in the last column whatever channels are configured; even a roaster without
// settings has that column. The list is a snapshot, so it must be fetched again after a click or a
// batch change.
QList<Note> liveNotes(Roaster& roaster)
{
    Batch* live = roaster.getLiveBatch();
    return live->getColumn(live->columns() - 1)->notes();
}

// Puts the batch clock at a chosen reading, as if that much batch time had
// passed.
void setBatchTime(Roaster& roaster, qint64 milliseconds)
{
    Clock* clock = roaster.batchClock();
    // The reading is the elapsed time less the reference: with 5000 elapsed and 1000 wanted, the
    // reference becomes 4000. The clock goes on running from there, so tests compare note times
    // with a range and not with an exact value.
    clock->setReference(clock->elapsed() - milliseconds);
}

// The caller owns the button, which is why the tests keep it in a unique_ptr. Controls 0 and 1 are
// Start and End, so the first configured one is at index 2. The result is null if the control's
// widget is not a push button.
QPushButton* newButton(Roaster& roaster, int index)
{
    return qobject_cast<QPushButton*>(roaster.controls()->at(index)->newWidget());
}

// Serializes a small batch in which each named column has two points, 300 at time 0 and 350 at
// 5000 ms, so that tests have a profile without a file on disk.
QByteArray profileWith(const QStringList& columnNames)
{
    Batch batch;
    for (const QString& name : columnNames) {
        auto* column = new ValueColumn(name);
        // With the batch as parent, the column is deleted together with it at the end of the
        // function.
        column->setParent(&batch);
        batch.addColumn(column);
        column->input(Measurement{0, 300});
        column->input(Measurement{5000, 350});
    }
    return batch.serialize();
}

// The document is taken by value because QBuffer works on an array it can point to. Buffer and
// array end with this function, so the roaster must have read everything when loadBatch() returns.
void loadProfile(Roaster& roaster, QByteArray document, const QString& title)
{
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    roaster.loadBatch(&buffer, title);
}

// A list of pairs and not a map, so that the order is kept and one series can be entered twice, as
// the colour test needs.
void writeReferenceColors(const QString& key, const QList<std::pair<QString, QString>>& entries)
{
    QSettings settings;
    settings.beginWriteArray(QStringLiteral("machines/%1/referenceColors").arg(key),
                             int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("Series"), entries.at(i).first);
        // Stored as a QColor, not as the text it was given in.
        settings.setValue(QStringLiteral("Color"), QColor::fromString(entries.at(i).second));
    }
    settings.endArray();
}

} // namespace

class RoasterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyRoaster();
    void indicatorsAndColumnsFromSettings();
    void channelsFeedTheirTransformers();
    void phidget22DeviceAndOtherDrivers();
    void hiddenUnloggedChannelStillRecordsItsRate();
    void fullBatchOnTheSimulator();
    void destroyingStopsTheDevices();
    void graphsFromSettings();
    void noteText_data();
    void noteText();
    void buttonNotesCountPerBatch();
    void buttonNoteWhileIdleAtZero();
    void startTwiceRecordsOneBatch();
    void startAndEndSequences();
    void endWithinOneTickHasNoNegativeTimes();
    void secondStartClearsPreviousRecording();
    void loadBatchTitleAndColours();
    void loadBatchWhileRecordingKeepsLiveBatch();
    void clearAllAlwaysAnnouncesTitle();
    void lastUserGoneDeletesRoaster();

private:
    QString newLink();

    // A changed field reaches the settings through write(), and that must happen before the
    // Roaster that is to read it is made.
    RoasterFixture m_fixture;
    QTemporaryDir m_directory;
    int m_links = 0;
};

// The counter gives each simulator a path of its own, di145-1, then di145-2, so that a link left
// by an earlier one is never reused.
QString RoasterTest::newLink()
{
    return m_directory.filePath(QStringLiteral("di145-%1").arg(++m_links));
}

void RoasterTest::init()
{
    // Settings outlast a test function. They are emptied and the fixture is put back to its
    // defaults, or a port or interval set by an earlier function would carry over.
    IsolatedSettings::clear();
    m_fixture = RoasterFixture();
    m_fixture.write();
}

void RoasterTest::emptyRoaster()
{
    // Without a configuration key there are still a timer, the two batch actions, three graphs and
    // a note column; all else depends on settings.
    Roaster roaster;
    QCOMPARE(roaster.configurationKey(), QString());
    QCOMPARE(roaster.indicators()->size(), 1);
    QVERIFY(qobject_cast<TimerIndicatorModel*>(roaster.indicators()->first()));
    QCOMPARE(roaster.controls()->size(), 2);
    QCOMPARE(roaster.graphs()->size(), 3);
    QCOMPARE(roaster.ranges()->size(), 0);
    QCOMPARE(roaster.devices().size(), 0);
    QCOMPARE(roaster.getLiveBatch()->columns(), 1);
    QCOMPARE(roaster.getLiveBatch()->columnName(0), QStringLiteral("Note"));
    QCOMPARE(roaster.getLiveBatch()->columnType(0), Series_Annotation);
    QCOMPARE(roaster.getReferenceBatch()->columns(), 0);
    QCOMPARE(roaster.databaseId(), 0);
    QVERIFY(roaster.startBatchAction()->isEnabled());
    QVERIFY(!roaster.endBatchAction()->isEnabled());
    QCOMPARE(roaster.startBatchAction()->text(), QStringLiteral("Start Batch"));
    QCOMPARE(roaster.endBatchAction()->text(), QStringLiteral("End Batch"));
}

void RoasterTest::indicatorsAndColumnsFromSettings()
{
    Roaster roaster(m_fixture.key);
    QCOMPARE(roaster.devices().size(), 1);
    QCOMPARE(roaster.devices().first()->channelCount(), 2);

    const QList<ComponentModel*>& indicators = *roaster.indicators();
    QCOMPARE(indicators.size(), 3);
    QVERIFY(qobject_cast<TimerIndicatorModel*>(indicators.at(0)));
    QStringList titles;
    // Starts at 1 because the batch timer, checked above, comes first.
    for (int i = 1; i < indicators.size(); ++i) {
        auto* indicator = qobject_cast<ValueIndicatorModel*>(indicators.at(i));
        QVERIFY(indicator);
        titles.append(indicator->title());
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("Bean"), QStringLiteral("Gas")}));

    Batch* live = roaster.getLiveBatch();
    QStringList names;
    QList<SeriesType> types;
    for (int i = 0; i < live->columns(); ++i) {
        names.append(live->columnName(i));
        types.append(live->columnType(i));
    }
    // A rate column follows directly after the channel it is derived from, and the notes come
    // last.
    QCOMPARE(names,
             (QStringList{QStringLiteral("Bean"), QStringLiteral("Bean Rate"),
                          QStringLiteral("Gas"), QStringLiteral("Note")}));
    QCOMPARE(types,
             (QList<SeriesType>{Series_Temperature, Series_RelativeTemperature, Series_Control,
                                Series_Annotation}));
    QCOMPARE(live->color(0), QColor(Qt::blue));
    QCOMPARE(live->color(1), QColor(Qt::darkGreen));
    // The control column has no valid colour, and nothing fills in a default for it.
    QVERIFY(!live->color(2).isValid());
}

void RoasterTest::channelsFeedTheirTransformers()
{
    Roaster roaster(m_fixture.key);
    Device* device = roaster.devices().first();
    auto* bean = qobject_cast<ValueIndicatorModel*>(roaster.indicators()->at(1));
    auto* gas = qobject_cast<ValueIndicatorModel*>(roaster.indicators()->at(2));
    // Both measurements are dated a little before this time, so they lie behind the tick that is
    // emitted by hand with it.
    const qint64 now = roaster.operationClock()->current();
    // Input 1 is the device's first channel, input 3 its second.
    device->getChannel(0)->input(Measurement{now - 20, 401.5});
    device->getChannel(1)->input(Measurement{now - 10, 37});
    emit roaster.tick(now);
    QCOMPARE(bean->value(), 401.5);
    QCOMPARE(gas->value(), 37.0);

    // Only a running batch records; its first point is the last value seen.
    QCOMPARE(roaster.getLiveBatch()->getColumn(0)->maxTime(), 0);
    // The indicators have already shown these values, yet the idle batch has nothing at time 0.
    QVERIFY(!roaster.getLiveBatch()->untranslatedValue(0, 0).isValid());
    roaster.startBatch();
    // The start writes the values seen before it at time 0, so the recording does not begin with a
    // gap until the next measurement.
    QCOMPARE(roaster.getLiveBatch()->untranslatedValue(0, 0).toDouble(), 401.5);
    QCOMPARE(roaster.getLiveBatch()->untranslatedValue(0, 2).toDouble(), 37.0);
    roaster.endBatch();
}

void RoasterTest::phidget22DeviceAndOtherDrivers()
{
    m_fixture.withPhidget22 = true;
    // Written first, because the device list that follows replaces the one in the settings with a
    // list of three.
    m_fixture.write();
    QSettings settings;
    settings.beginWriteArray(QStringLiteral("machines/%1/deviceList").arg(m_fixture.key), 3);
    const QStringList keys{QLatin1String(RoasterFixture::DeviceKey),
                           QLatin1String(RoasterFixture::Phidget22Key), QStringLiteral("x1")};
    for (int i = 0; i < keys.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("key"), keys.at(i));
    }
    settings.endArray();
    // A driver name the roaster has no device for; the entry is meant to be passed over.
    settings.setValue(QStringLiteral("machines/%1/devices/x1/driver").arg(m_fixture.key),
                      QStringLiteral("Other"));
    settings.setValue(QStringLiteral("machines/%1/devices/x1/name").arg(m_fixture.key),
                      QStringLiteral("Nothing"));

    // Without the library the sensor gives no readings, but it is built.
    Roaster roaster(m_fixture.key);
    // Three devices are listed and two are built, so the entry with the other driver is skipped
    // without stopping the rest.
    QCOMPARE(roaster.devices().size(), 2);
    QCOMPARE(roaster.devices().at(1)->channelCount(), 1);
    QCOMPARE(roaster.indicators()->size(), 4);
    auto* probe = qobject_cast<TemperatureIndicatorModel*>(roaster.indicators()->at(3));
    QVERIFY(probe);
    QCOMPARE(probe->title(), QStringLiteral("Bean Probe"));

    Batch* live = roaster.getLiveBatch();
    QStringList names;
    for (int i = 0; i < live->columns(); ++i) {
        names.append(live->columnName(i));
    }
    // Columns follow the order of the devices, and the single note column stays behind those of
    // the last device.
    QCOMPARE(names, (QStringList{"Bean", "Bean Rate", "Gas", "Bean Probe", "Rate", "Note"}));
    QCOMPARE(live->columnType(3), Series_Temperature);
    QCOMPARE(live->color(3), QColor(Qt::red));
    QCOMPARE(live->columnType(4), Series_RelativeTemperature);

    // Its channel feeds its transformer like any other.
    const qint64 now = roaster.operationClock()->current();
    roaster.devices().at(1)->getChannel(0)->input(Measurement{now - 5, 388.5});
    emit roaster.tick(now);
    QCOMPARE(probe->temperature(), 388.5);
}

void RoasterTest::hiddenUnloggedChannelStillRecordsItsRate()
{
    QSettings settings;
    // The settings group is named after the input, 3, while the device counts its enabled channels
    // from 0. The same channel is therefore getChannel(1) below.
    settings.beginGroup(m_fixture.deviceGroup() + QStringLiteral("/channel3"));
    settings.setValue(QStringLiteral("showIndicator"), false);
    settings.setValue(QStringLiteral("logChannel"), false);
    settings.setValue(QStringLiteral("LogRate"), true);
    settings.endGroup();

    Roaster roaster(m_fixture.key);
    QCOMPARE(roaster.indicators()->size(), 2);
    Batch* live = roaster.getLiveBatch();
    QStringList names;
    for (int i = 0; i < live->columns(); ++i) {
        names.append(live->columnName(i));
    }
    // "Gas" has lost its column but the rate taken from it has not, so "Rate" now stands at index
    // 2.
    QCOMPARE(names, (QStringList{"Bean", "Bean Rate", "Rate", "Note"}));

    // Its transformer and rate adjuster still run: the rate is recorded.
    Channel* gas = roaster.devices().first()->getChannel(1);
    const qint64 now = roaster.operationClock()->current();
    // Four points a second apart, 10, 11, 12 and 13, the last one dated now. A rate needs more
    // than one point, and a steady rise must give a positive one.
    for (int i = 0; i < 4; ++i) {
        gas->input(Measurement{now - 3000 + i * 1000, 10.0 + i});
    }
    emit roaster.tick(now);
    roaster.startBatch();
    QVERIFY(live->untranslatedValue(0, 2).isValid());
    QVERIFY(live->untranslatedValue(0, 2).toDouble() > 0);
    roaster.endBatch();
}

// Runs one whole batch against the simulated unit, with one button note, and then reads the
// exported profile element by element against the live batch.
void RoasterTest::fullBatchOnTheSimulator()
{
    // One wave per enabled input: 1 and 3.
    Di145SimulatorProcess unit(
        newLink(), {"--rate", "50", "--wave", "ramp:200:300:10", "--wave", "constant:42"});
    QVERIFY(unit.start());
    m_fixture.port = unit.linkPath();
    m_fixture.measurementInterval = 50;
    m_fixture.write();
    Roaster roaster(m_fixture.key);
    auto* bean = qobject_cast<ValueIndicatorModel*>(roaster.indicators()->at(1));
    auto* gas = qobject_cast<ValueIndicatorModel*>(roaster.indicators()->at(2));
    // The ramp begins at 200, so a value above that shows that readings arrive and that the ramp
    // has moved.
    QTRY_VERIFY_WITH_TIMEOUT(bean->value() > 200, 5000);
    QTRY_COMPARE(gas->value(), 42.0);
    QCOMPARE(unit.log().filter(QStringLiteral("command")).first(),
             QStringLiteral("command H0C5S1"));

    std::unique_ptr<QPushButton> button(newButton(roaster, 2));
    QSignalSpy recordingTimes(&roaster, &Roaster::newRecordingTime);
    roaster.startBatch();
    // 1300 ms puts the note well away from a full second, so the export has to add a tuple for it.
    QTest::qWait(1300);
    button->click();
    QTest::qWait(1000);
    roaster.endBatch();
    // With a tick each 50 ms, 2300 ms give about 46 recording times; asking for more than 20
    // leaves room for a slow machine.
    QVERIFY(recordingTimes.count() > 20);

    Batch* live = roaster.getLiveBatch();
    const qint64 end = live->getColumn(0)->maxTime();
    // The two waits add up to 2300 ms. The last tick may come somewhat before the end, which the
    // 100 ms allow for.
    QVERIFY(end >= 2200);
    const QList<Note> notes = liveNotes(roaster);
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0).text, QStringLiteral("Crack 1 (A)"));
    QVERIFY(notes.at(0).time >= 1300 && notes.at(0).time < end);
    QCOMPARE(notes.at(1).text, QStringLiteral("End"));
    // The End note takes the time of the last recorded point, so it never lies beyond the curves.
    QCOMPARE(notes.at(1).time, end);
    // The ramp rises, so does the recording; the control input holds.
    QVERIFY(live->untranslatedValue(end, 0).toDouble() > live->untranslatedValue(0, 0).toDouble());
    QCOMPARE(live->untranslatedValue(1000, 2).toDouble(), 42.0);

    // The saved profile, element by element.
    const QString path = m_directory.filePath(QStringLiteral("profile.xml"));
    {
        // The block closes the file, and so flushes it, before it is opened again for reading.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        roaster.exportXml(&file);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Reads up to the document type, which is checked as text. The next start element after it is
    // the root.
    while (!xml.atEnd() && xml.tokenType() != QXmlStreamReader::DTD) {
        xml.readNext();
    }
    QCOMPARE(xml.text().toString().trimmed(), QStringLiteral("<!DOCTYPE roastlog3.0>"));
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("roastlog"));
    const QList<std::pair<QString, QString>> declarations = {{"tempseries", "Bean"},
                                                             {"tempseries", "Bean Rate"},
                                                             {"controlseries", "Gas"},
                                                             {"noteseries", "Note"}};
    for (const auto& [element, name] : declarations) {
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name().toString(), element);
        QCOMPARE(xml.attributes().value(QStringLiteral("name")).toString(), name);
        xml.skipCurrentElement();
    }
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("roast"));

    // One tuple is expected for each full second and one for each note between them. With notes at
    // 1320 and 2310, the latter being the end, the times are 0, 1000, 1320, 2000 and 2310.
    QList<qint64> expectedTimes;
    for (qint64 g = 0; g <= end; g += 1000) {
        expectedTimes.append(g);
    }
    for (const Note& note : notes) {
        // A note exactly on a full second shares the tuple already in the list.
        if (note.time % 1000 != 0) {
            expectedTimes.append(note.time);
        }
    }
    std::sort(expectedTimes.begin(), expectedTimes.end());
    int tuples = 0;
    while (xml.readNextStartElement()) {
        QCOMPARE(xml.name().toString(), QStringLiteral("tuple"));
        // Checked before the lookup, since a surplus tuple would otherwise read past the end of
        // the list.
        QVERIFY(tuples < expectedTimes.size());
        const qint64 time = expectedTimes.at(tuples++);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name().toString(), QStringLiteral("time"));
        QCOMPARE(xml.readElementText(), formatSerializedTime(time));
        const QList<std::pair<QString, int>> values = {
            {"temperature", 0}, {"temperature", 1}, {"control", 2}};
        for (const auto& [element, column] : values) {
            QVERIFY(xml.readNextStartElement());
            QCOMPARE(xml.name().toString(), element);
            QCOMPARE(xml.attributes().value(QStringLiteral("series")).toString(),
                     live->columnName(column));
            // The attribute "relative" marks the rate column and must be absent from the other
            // two.
            QCOMPARE(xml.attributes().hasAttribute(QStringLiteral("relative")), column == 1);
            const QVariant value = live->untranslatedValue(time, column);
            // A column without a value at this time still has its element, with empty text, so
            // each tuple has the same three values in the same order.
            QCOMPARE(xml.readElementText(), value.isValid() ? value.toString() : QString());
        }
        const QVariant note = live->untranslatedValue(time, 3);
        if (note.isValid()) {
            QVERIFY(xml.readNextStartElement());
            QCOMPARE(xml.name().toString(), QStringLiteral("annotation"));
            QCOMPARE(xml.attributes().value(QStringLiteral("series")).toString(),
                     QStringLiteral("Note"));
            QCOMPARE(xml.readElementText(), note.toString());
        }
        // Apart from checking that nothing else follows, this reads the end of the tuple. Without
        // it the outer loop would take that end for the end of the roast and stop after one tuple.
        QVERIFY(!xml.readNextStartElement());
    }
    // The loop also ends when tuples are missing or the XML is broken. The count and the error
    // check rule out both.
    QCOMPARE(tuples, expectedTimes.size());
    QVERIFY(!xml.hasError());
}

void RoasterTest::destroyingStopsTheDevices()
{
    Di145SimulatorProcess unit(newLink(), {"--rate", "200"});
    QVERIFY(unit.start());
    m_fixture.port = unit.linkPath();
    m_fixture.write();
    // On the heap, so that the test chooses the moment of its destruction while the simulator is
    // still running.
    auto* roaster = new Roaster(m_fixture.key);
    auto* bean = qobject_cast<ValueIndicatorModel*>(roaster->indicators()->at(1));
    QSignalSpy values(bean, &ValueIndicatorModel::valueChanged);
    // Several values must have come in first, or the roaster could be deleted before the device
    // has started and there would be nothing to stop.
    QTRY_VERIFY(values.count() > 3);
    delete roaster;
    // The worker has sent its stop and closed the port before the roaster,
    // and with it the clock the worker reads, was gone.
    QTRY_COMPARE(unit.log().filter(QStringLiteral("command")),
                 (QStringList{QStringLiteral("command H0C5S1"), QStringLiteral("command S0")}));
}

void RoasterTest::graphsFromSettings()
{
    Roaster roaster(m_fixture.key);
    QCOMPARE(roaster.databaseId(), 7);
    const QList<ComponentModel*>& graphs = *roaster.graphs();
    QCOMPARE(graphs.size(), 3);
    const QList<SeriesType> types = {Series_Temperature, Series_RelativeTemperature,
                                     Series_Control};
    // Lowest value, highest value and tick interval of each graph, in the same order as the series
    // types above.
    const QList<std::array<int, 3>> scales = {{100, 500, 100}, {0, 30, 10}, {0, 100, 50}};
    for (int i = 0; i < 3; ++i) {
        auto* graph = qobject_cast<GraphModel*>(graphs.at(i));
        QVERIFY(graph);
        QCOMPARE(graph->seriesType(), types.at(i));
        // Notes are drawn in the temperature graph, not in the other two.
        QCOMPARE(graph->showNotes(), i == 0);
        QCOMPARE(graph->duration(), 1200);
        QCOMPARE(graph->durationTickInterval(), 120);
        QCOMPARE(graph->unitIndex(), 0);
        QCOMPARE(graph->penWidth(), 1.0);
        QCOMPARE(graph->model(), roaster.batchesModel());
        std::unique_ptr<GraphWidget> widget(qobject_cast<GraphWidget*>(graph->newWidget()));
        QCOMPARE(widget->valueMin(), scales.at(i)[0]);
        QCOMPARE(widget->valueMax(), scales.at(i)[1]);
        QCOMPARE(widget->valueInterval(), scales.at(i)[2]);
    }
    QCOMPARE(qobject_cast<GraphModel*>(graphs.at(0))->noteRadius(), 3);

    // The recording line follows the batch, also in a widget made mid-batch.
    roaster.startBatch();
    // Emitted by hand to get a known time. The widget made afterwards has missed the signal and
    // must get 42000 from its model.
    emit roaster.newRecordingTime(42000);
    auto* temperature = qobject_cast<GraphModel*>(graphs.at(0));
    std::unique_ptr<GraphWidget> late(qobject_cast<GraphWidget*>(temperature->newWidget()));
    QVERIFY(late->recording());
    QCOMPARE(late->recordingTime(), 42000);
    roaster.endBatch();
    QVERIFY(!late->recording());

    // The live batch comes first in the model that all three graphs share.
    QCOMPARE(roaster.batchesModel()->batches().size(), 2);
    QCOMPARE(roaster.batchesModel()->batches().first(), roaster.getLiveBatch());
}

// The batch letter runs from A for the first batch to Z for the 26th and starts again at A with
// the 27th. Before any batch it is "@", the character just before "A". The count in %N is written
// as a number.
void RoasterTest::noteText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("batches");
    QTest::addColumn<QString>("expected");
    QTest::newRow("count twice") << QStringLiteral("%N%N") << 3 << 0 << QStringLiteral("33");
    QTest::newRow("no placeholders")
        << QStringLiteral("Charge") << 5 << 1 << QStringLiteral("Charge");
    QTest::newRow("before first batch") << QStringLiteral("%B") << 1 << 0 << QStringLiteral("@");
    QTest::newRow("first batch") << QStringLiteral("%B%B") << 1 << 1 << QStringLiteral("AA");
    QTest::newRow("26th batch") << QStringLiteral("%B") << 1 << 26 << QStringLiteral("Z");
    QTest::newRow("27th batch") << QStringLiteral("%B") << 1 << 27 << QStringLiteral("A");
    QTest::newRow("both") << QStringLiteral("Crack %N (%B)") << 12 << 3
                          << QStringLiteral("Crack 12 (C)");
}

void RoasterTest::noteText()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, batches);
    QFETCH(QString, expected);
    Roaster roaster;
    // Whole batches are run just to move the letter on; the count is passed in directly.
    for (int i = 0; i < batches; ++i) {
        roaster.startBatch();
        roaster.endBatch();
    }
    QCOMPARE(roaster.noteText(text, count), expected);
}

void RoasterTest::buttonNotesCountPerBatch()
{
    Roaster roaster(m_fixture.key);
    // Start, End, then the one "Button" control; the other type is skipped.
    QCOMPARE(roaster.controls()->size(), 3);
    std::unique_ptr<QPushButton> button(newButton(roaster, 2));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("First Crack"));

    // Three starts but two ends: the third batch keeps recording, so the presses below belong to
    // batch C.
    for (int batch = 0; batch < 3; ++batch) {
        roaster.startBatch();
        if (batch < 2) {
            roaster.endBatch();
        }
    }
    setBatchTime(roaster, 1000);
    button->click();
    setBatchTime(roaster, 2000);
    button->click();
    QList<Note> notes = liveNotes(roaster);
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0).text, QStringLiteral("Crack 1 (C)"));
    QCOMPARE(notes.at(1).text, QStringLiteral("Crack 2 (C)"));
    QVERIFY(notes.at(0).time >= 1000 && notes.at(0).time < 2000);
    QVERIFY(notes.at(1).time >= 2000);

    roaster.endBatch();
    roaster.startBatch();
    setBatchTime(roaster, 500);
    button->click();
    // The new batch restarts the press count at 1 while the letter moves on from C to D.
    QCOMPARE(liveNotes(roaster).last().text, QStringLiteral("Crack 1 (D)"));
}

// A press while no batch is running puts its note at time 0, even though the batch clock reads
// 7000, and before the first batch the letter is "@".
void RoasterTest::buttonNoteWhileIdleAtZero()
{
    Roaster roaster(m_fixture.key);
    std::unique_ptr<QPushButton> button(newButton(roaster, 2));
    setBatchTime(roaster, 7000);
    button->click();
    const QList<Note> notes = liveNotes(roaster);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().time, 0);
    QCOMPARE(notes.first().text, QStringLiteral("Crack 1 (@)"));
}

void RoasterTest::startTwiceRecordsOneBatch()
{
    Roaster roaster(m_fixture.key);
    QSignalSpy resets(&roaster, &Roaster::batchTimeReset);
    QSignalSpy recording(&roaster, &Roaster::recordingChanged);
    roaster.startBatch();
    roaster.startBatch();
    // The second start is ignored as a whole: no further time reset, no further signal, and below
    // the letter is still A.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(recording.count(), 1);
    QVERIFY(roaster.isRecording());
    QVERIFY(!roaster.startBatchAction()->isEnabled());
    QVERIFY(roaster.endBatchAction()->isEnabled());
    QCOMPARE(roaster.noteText(QStringLiteral("%B"), 1), QStringLiteral("A"));

    roaster.endBatch();
    roaster.endBatch();
    // One signal for the start and one for the end. The second end changes nothing and writes no
    // further End note.
    QCOMPARE(recording.count(), 2);
    QCOMPARE(liveNotes(roaster).size(), 1);
}

void RoasterTest::startAndEndSequences()
{
    Roaster roaster(m_fixture.key);
    // Far from zero, so that a reading below 1000 in the handler can come only from a reset.
    setBatchTime(roaster, 90000);
    QStringList steps;
    // The handlers are called directly while startBatch() and endBatch() run, so the list shows
    // the order of the steps and the state of the roaster at each of them.
    connect(&roaster, &Roaster::batchTimeReset, this, [&](qlonglong) {
        // The batch clock was reset first; the actions change only later.
        steps.append(QStringLiteral("reset clock %1").arg(roaster.batchClock()->current() < 1000));
        steps.append(
            QStringLiteral("start enabled %1").arg(roaster.startBatchAction()->isEnabled()));
    });
    connect(&roaster, &Roaster::newRecordingTime, this,
            [&](qlonglong t) { steps.append(QStringLiteral("time %1").arg(t)); });
    // When recording is announced the batch letter has already moved on: it reads A here and not
    // "@".
    connect(&roaster, &Roaster::recordingChanged, this, [&](bool recording) {
        steps.append(QStringLiteral("recording %1 %2 notes %3")
                         .arg(recording)
                         .arg(roaster.noteText(QStringLiteral("%B"), 1))
                         .arg(liveNotes(roaster).size()));
    });
    roaster.startBatch();
    QCOMPARE(steps,
             (QStringList{"reset clock 1", "start enabled 1", "time 0", "recording 1 A notes 0"}));
    steps.clear();
    roaster.endBatch();
    // Recording stops before the End note is written.
    QCOMPARE(steps, (QStringList{"recording 0 A notes 0"}));
    QCOMPARE(liveNotes(roaster).size(), 1);
    QVERIFY(roaster.startBatchAction()->isEnabled());
    QVERIFY(!roaster.endBatchAction()->isEnabled());
}

void RoasterTest::endWithinOneTickHasNoNegativeTimes()
{
    // A tick long enough that none comes between start and end.
    m_fixture.measurementInterval = 1000;
    m_fixture.write();
    Roaster roaster(m_fixture.key);
    // The ticks come once a second, so after 1400 ms the last one is about 400 ms old. Counted
    // from a batch started now it would be at about -400, which must not show in the notes or in
    // the batch's greatest time.
    QTest::qWait(1100);
    QTest::qWait(300);
    roaster.startBatch();
    roaster.endBatch();

    const QList<Note> notes = liveNotes(roaster);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().text, QStringLiteral("End"));
    // With no tick since the start, the End note stays at the start itself.
    QCOMPARE(notes.first().time, 0);
    Batch* live = roaster.getLiveBatch();
    QVERIFY(live->untranslatedMaxTime() >= 0);
    QVERIFY(live->untranslatedNoteTimes().first() >= 0);
}

void RoasterTest::secondStartClearsPreviousRecording()
{
    m_fixture.measurementInterval = 20;
    m_fixture.write();
    Roaster roaster(m_fixture.key);
    std::unique_ptr<QPushButton> button(newButton(roaster, 2));

    QSignalSpy recordingTimes(&roaster, &Roaster::newRecordingTime);
    // Waits until a tick reports at least the given batch time and gives up with false after 20
    // seconds. Going by the reported time and not by a fixed pause keeps a slow machine from
    // failing the test.
    const auto recordUntil = [&recordingTimes](qint64 milliseconds) {
        return QTest::qWaitFor(
            [&] {
                return !recordingTimes.isEmpty()
                    && recordingTimes.constLast().first().toLongLong() >= milliseconds;
            },
            20000);
    };
    roaster.startBatch();
    QVERIFY(recordUntil(200));
    button->click();
    roaster.endBatch();
    const qint64 firstEnd = liveNotes(roaster).last().time;
    // The End note takes the time of the last tick, not the clock's reading at the call, so both
    // are exactly equal.
    QCOMPARE(firstEnd, recordingTimes.constLast().first().toLongLong());
    QVERIFY(firstEnd >= 200);

    // A note made between the batches belongs to the next one.
    button->click();
    // Set up after the first batch, so that it counts what the second start does.
    QSignalSpy cleared(roaster.getLiveBatch(), &Batch::cleared);
    roaster.startBatch();
    QCOMPARE(cleared.count(), 1);
    // The notes of the first recording are gone, but the press made since then is kept and stands
    // at time 0.
    QList<Note> notes = liveNotes(roaster);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().time, 0);
    // The press count restarts only with the batch start, after this press.
    QCOMPARE(notes.first().text, QStringLiteral("Crack 2 (A)"));

    // The End note at the batch time of this batch's last tick, counted
    // from this start.
    recordingTimes.clear();
    // The 0 announced by the start was dropped with the spy's contents; a time of at least 1 now
    // needs a real tick.
    QVERIFY(recordUntil(1));
    roaster.endBatch();
    notes = liveNotes(roaster);
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.last().text, QStringLiteral("End"));
    QCOMPARE(notes.last().time, recordingTimes.constLast().first().toLongLong());
    // The notes must be in order of time, with none carried over from the first, longer batch.
    for (int i = 1; i < notes.size(); ++i) {
        QVERIFY(notes.at(i - 1).time <= notes.at(i).time);
    }

    // A batch started on a freshly cleared live batch clears nothing.
    roaster.clearAll();
    // Emptied after clearAll(), so that a signal from that call is not counted for the start.
    cleared.clear();
    roaster.startBatch();
    QCOMPARE(cleared.count(), 0);
}

void RoasterTest::loadBatchTitleAndColours()
{
    // "BT" is entered twice to show that the later colour wins, blue over red. "Other" has no
    // entry and falls back to black.
    writeReferenceColors(m_fixture.key,
                         {{QStringLiteral("BT"), QStringLiteral("#ff0000")},
                          {QStringLiteral("ET"), QStringLiteral("#00ff00")},
                          {QStringLiteral("BT"), QStringLiteral("#0000ff")}});
    Roaster roaster(m_fixture.key);
    QSignalSpy titles(&roaster, &Roaster::windowTitleChanged);
    QSignalSpy raises(&roaster, &Roaster::raiseRequest);
    std::unique_ptr<QPushButton> button(newButton(roaster, 2));
    // Gives the live batch a note, so that its being emptied by the load can be seen.
    button->click();
    QCOMPARE(liveNotes(roaster).size(), 1);

    loadProfile(roaster, profileWith({QStringLiteral("BT"), QStringLiteral("Other")}),
                QStringLiteral("plan.xml"));
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.first().first().toString(), QStringLiteral("plan.xml"));
    QCOMPARE(roaster.windowTitle(), QStringLiteral("plan.xml"));
    QCOMPARE(raises.count(), 1);
    // The same batch object is filled again by each load, so this pointer is still used after the
    // next two.
    Batch* reference = roaster.getReferenceBatch();
    QCOMPARE(reference->columnName(0), QStringLiteral("BT"));
    QCOMPARE(reference->color(0), QColor(Qt::blue));
    QCOMPARE(reference->color(1), QColor(QStringLiteral("black")));
    // Loading while idle empties the live batch.
    QCOMPARE(liveNotes(roaster).size(), 0);

    loadProfile(roaster, profileWith({QStringLiteral("ET")}), QStringLiteral("plan.xml"));
    // The profile is replaced, as the new colour shows, but an unchanged title is not announced
    // again.
    QCOMPARE(titles.count(), 1);
    QCOMPARE(reference->color(0), QColor(Qt::green));

    // Without a device the call clears the reference batch. The title goes from "plan.xml" to
    // empty, which is the second change.
    roaster.loadBatch(nullptr, QString());
    QCOMPARE(reference->columns(), 0);
    QCOMPARE(titles.count(), 2);
    QCOMPARE(roaster.liveTranslation(), 0);
}

void RoasterTest::loadBatchWhileRecordingKeepsLiveBatch()
{
    Roaster roaster(m_fixture.key);
    std::unique_ptr<QPushButton> button(newButton(roaster, 2));
    roaster.startBatch();
    button->click();
    loadProfile(roaster, profileWith({QStringLiteral("BT")}), QStringLiteral("plan.xml"));
    // The counterpart to loading while idle: a running batch keeps its note, and just the
    // reference is exchanged.
    QCOMPARE(liveNotes(roaster).size(), 1);
    QCOMPARE(roaster.getReferenceBatch()->columnName(0), QStringLiteral("BT"));
}

void RoasterTest::clearAllAlwaysAnnouncesTitle()
{
    Roaster roaster;
    QSignalSpy titles(&roaster, &Roaster::windowTitleChanged);
    // The title is empty before and after, yet it is announced, unlike in loadBatch(), which stays
    // silent about a title that does not change.
    roaster.clearAll();
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.first().first().toString(), QString());

    loadProfile(roaster, profileWith({QStringLiteral("BT")}), QStringLiteral("plan.xml"));
    roaster.clearAll();
    QCOMPARE(roaster.windowTitle(), QString());
    // Clearing keeps the reference's columns and removes their points: the profile reached 5000
    // ms, and now its greatest time is 0.
    QCOMPARE(roaster.getReferenceBatch()->columns(), 2);
    QCOMPARE(roaster.getReferenceBatch()->untranslatedMaxTime(), 0);
}

void RoasterTest::lastUserGoneDeletesRoaster()
{
    QPointer<Roaster> roaster = new Roaster(m_fixture.key);
    auto* first = new QObject;
    auto* second = new QObject;
    roaster->addUser(first);
    roaster->addUser(second);
    // Adding the same user again must not count twice, since a single removeUser() has to be
    // enough below.
    roaster->addUser(second);
    // Deleting a user counts like removing it. If it did not, the roaster would still wait for
    // this one after the second has left.
    delete first;
    QVERIFY(roaster);
    roaster->removeUser(second);
    // Checked without running the event loop, so the roaster is already deleted when removeUser()
    // returns and must not be touched after such a call.
    QVERIFY(!roaster);
    delete second;

    // A roaster nobody ever used is left to its owner.
    QPointer<Roaster> unused = new Roaster;
    QVERIFY(unused);
    delete unused.data();
}

MARVOK_TEST_MAIN(RoasterTest)
#include "tst_roaster.moc"
