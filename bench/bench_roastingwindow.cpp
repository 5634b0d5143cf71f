// The cost of one measurement tick of a whole roasting window: the readings
// of three DI-145 inputs, the tick through transformers, indicators, time
// adjusters and the live batch, the table and the three graphs, and the
// repaint that follows, at a chosen time into a batch with a 15-minute
// reference profile loaded. The argument is the minutes of batch recorded
// before timing starts; each timed tick adds another 250 ms.
//
// And the cost of opening, in a shown roasting window, a profile whose one
// series name (argument 0) or one note (argument 1) is 60 million
// characters long, as far as the size limit lets it, with the repaint that
// follows.

#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Device.h"
#include "acquisition/RoasterSettings.h"
#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"

#include "BenchmarkMain.h"
#include "ReferenceRecording.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

const QString roasterKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const qint64 tickInterval = 250;
// Readings of one input per tick at the unit's 10 scan lines a second.
const int readingsPerTick = 3;

// A roaster as the configuration window leaves it: bean and environment
// probes with rates, a gas input, a button and one range timer. Its own tick
// is stopped (a reading at the real time would fall before the batch times
// the benchmark chooses and put the batch out of order); the benchmark ticks
// instead.
void writeRoaster()
{
    const QString group = RoasterSettings::roasterGroup(roasterKey) + QLatin1Char('/');
    RoasterSettings::writeKeyList(QLatin1String(RoasterSettings::MachineListArray), {roasterKey});
    RoasterSettings::writeKeyList(group + QLatin1String(RoasterSettings::DeviceListArray),
                                  {QStringLiteral("d1")});
    RoasterSettings::writeKeyList(group + QLatin1String(RoasterSettings::ControlListArray),
                                  {QStringLiteral("c1")});
    RoasterSettings::writeKeyList(RoasterSettings::rangeListPath(roasterKey),
                                  {QStringLiteral("r1")});
    QSettings settings;
    settings.beginGroup(RoasterSettings::roasterGroup(roasterKey));
    settings.setValue(QStringLiteral("measurementInterval"), 1000);
    const QList<std::pair<const char*, int>> graph = {
        {"graphDuration", 20},     {"graphDurationTickInterval", 2}, {"graphMinTempF", 100},
        {"graphMaxTempF", 500},    {"graphTempFTickInterval", 100},  {"graphMinRateF", 0},
        {"graphMaxRateF", 30},     {"graphRateTickF", 10},           {"graphUnitlessMin", 0},
        {"graphUnitlessMax", 100}, {"graphUnitlessTick", 50},
    };
    for (const auto& [name, value] : graph) {
        settings.setValue(QLatin1String(name), value);
    }
    settings.beginGroup(QStringLiteral("devices/d1"));
    settings.setValue(QStringLiteral("driver"), QStringLiteral("DI145"));
    const QList<std::pair<QString, int>> inputs = {{"Bean", 0}, {"Environment", 0}, {"Gas", 1}};
    for (int n = 1; n <= 4; ++n) {
        const QString channel = QStringLiteral("channel%1/").arg(n);
        settings.setValue(channel + QStringLiteral("enabled"), n <= inputs.size());
        if (n > inputs.size()) {
            continue;
        }
        settings.setValue(channel + QStringLiteral("name"), inputs.at(n - 1).first);
        settings.setValue(channel + QStringLiteral("unit"), inputs.at(n - 1).second);
        settings.setValue(channel + QStringLiteral("RateName"),
                          inputs.at(n - 1).first + QStringLiteral(" Rate"));
        settings.setValue(channel + QStringLiteral("RateScale"), 60);
        settings.setValue(channel + QStringLiteral("SmoothingWindow"), 10);
        settings.setValue(channel + QStringLiteral("LogRate"), n < 3);
    }
    settings.endGroup();
    settings.setValue(QStringLiteral("controls/c1/controlType"), QStringLiteral("Button"));
    settings.setValue(QStringLiteral("controls/c1/text"), QStringLiteral("First Crack"));
    settings.setValue(QStringLiteral("controls/c1/note"), QStringLiteral("FC"));
    settings.setValue(QStringLiteral("ranges/r1/name"), QStringLiteral("Roast"));
    settings.setValue(QStringLiteral("ranges/r1/channel"), QStringLiteral("Bean"));
    settings.endGroup();
}

double beanAt(qint64 t)
{
    return 200 + 240 * (1 - std::exp(-double(t) / 400000));
}

QByteArray referenceProfile()
{
    Batch batch;
    const QStringList names = {QStringLiteral("Bean"), QStringLiteral("Environment")};
    for (const QString& name : names) {
        auto* column = new ValueColumn(name);
        column->setParent(&batch);
        batch.addColumn(column);
        for (qint64 t = 0; t <= 15 * 60000; t += 1000) {
            column->input(Measurement{t, beanAt(t) + (name == names.first() ? 0 : 40)});
        }
    }
    return batch.serialize();
}

class WindowOnRoaster
{
public:
    WindowOnRoaster()
        : m_roaster(new Roaster(roasterKey))
        , m_window(new RoastingWindow(m_roaster))
    {
        m_roaster->findChild<QTimer*>(QStringLiteral("measurementTimer"))->stop();
        startReferenceRecording(m_window, referenceProfile());
        m_start = m_roaster->operationClock()->current();
        QApplication::processEvents();
    }

    ~WindowOnRoaster()
    {
        // The window is the roaster's one user and takes it along.
        delete m_window;
    }

    // One measurement tick at the next batch time, and the event-loop pass
    // that repaints what it changed.
    void tick(bool repaint)
    {
        m_batchTime += tickInterval;
        const qint64 t = m_start + m_batchTime;
        Device* device = m_roaster->devices().first();
        for (int r = readingsPerTick; r > 0; --r) {
            const qint64 at = t - r * (tickInterval / readingsPerTick);
            device->getChannel(0)->input(Measurement{at, beanAt(m_batchTime)});
            device->getChannel(1)->input(Measurement{at, beanAt(m_batchTime) + 40});
            device->getChannel(2)->input(Measurement{at, 60});
        }
        emit m_roaster->tick(t);
        emit m_roaster->newRecordingTime(m_batchTime);
        if (repaint) {
            QApplication::processEvents();
        }
    }

    void recordMinutes(int minutes)
    {
        const qint64 ticks = minutes * 60000 / tickInterval;
        for (qint64 i = 0; i < ticks; ++i) {
            tick(i % 40 == 0);
        }
        QApplication::processEvents();
    }

private:
    Roaster* m_roaster;
    RoastingWindow* m_window;
    qint64 m_start = 0;
    qint64 m_batchTime = 0;
};

void BM_RoastingWindowTick(benchmark::State& state)
{
    WindowOnRoaster window;
    window.recordMinutes(int(state.range(0)));
    for (auto _ : state) {
        window.tick(true);
    }
}

QByteArray longTextProfile(bool longNote)
{
    const QByteArray text(60 * 1000 * 1000, 'x');
    const QByteArray name = longNote ? QByteArray("Bean") : text;
    QByteArray tuples;
    for (int s = 0; s <= 10; ++s) {
        tuples += "<tuple><time>00:" + QByteArray::number(s).rightJustified(2, '0')
            + ".000</time><temperature series=\"" + (longNote ? name : QByteArray("x")) + "\">"
            + QByteArray::number(300 + s) + "</temperature>"
            + (s == 5 && longNote ? "<annotation series=\"Note\">" + text + "</annotation>"
                                  : QByteArray())
            + "</tuple>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE roastlog3.0>\n<roastlog>"
           "<tempseries name=\""
        + name + "\"/><noteseries name=\"Note\"/><roast>" + tuples + "</roast></roastlog>\n";
}

void BM_OpenProfileWithLongText(benchmark::State& state)
{
    const QByteArray profile = longTextProfile(state.range(0) == 1);
    auto* roaster = new Roaster(roasterKey);
    auto* window = new RoastingWindow(roaster);
    roaster->findChild<QTimer*>(QStringLiteral("measurementTimer"))->stop();
    window->resize(1600, 1000);
    window->show();
    QApplication::processEvents();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(profile);
        buffer.open(QIODevice::ReadOnly);
        roaster->loadBatch(&buffer, QStringLiteral("long.xml"));
        QApplication::processEvents();
    }
    // The window is the roaster's one user and takes it along.
    delete window;
}

} // namespace

BENCHMARK(BM_RoastingWindowTick)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProfileWithLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchmarkEnvironment environment;
    QApplication application(argc, argv);
    writeRoaster();
    return runBenchmarks(argc, argv);
}
