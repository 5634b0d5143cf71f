// Building a roaster with long setting lists and opening its roasting
// window, as "Roast Coffee" does: the Roaster read from the settings with
// every device, channel, button and range timer it lists, then the window
// shown with a widget for each. Two roasters at the caps of the lists:
//   ButtonsAndRanges: 1,000 buttons and 1,000 range timers;
//   DevicesControlsAndRanges: 1,000 Phidget22 temperature channels of the
//   simulated library, 1,000 buttons and 1,000 range timers.
// Reported besides the time: the resident memory after opening and the
// smallest width the window can take.

#include "acquisition/Phidget22Wrapper.h"
#include "acquisition/RoasterSettings.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"

#include "BenchmarkMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <benchmark/benchmark.h>

namespace {

const QString ButtonsAndRangesKey = QStringLiteral("0123456789abcdef0123456789abcd01");
const QString DevicesControlsAndRangesKey = QStringLiteral("0123456789abcdef0123456789abcd02");
constexpr int ListLength = RoasterSettings::MaximumArraySize;

QString entryKey(const char* prefix, int i)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 30, 10, QLatin1Char('0'));
}

// Buttons whose notes start the ranges, ranges that show every statistic
// and take the range before them as their partner: every key the range
// timers read.
void writeControlsAndRanges(QSettings& settings, const QString& roasterKey)
{
    QStringList controls;
    QStringList ranges;
    for (int i = 0; i < ListLength; ++i) {
        const QString control = entryKey("c", i);
        const QString range = entryKey("r", i);
        controls.append(control);
        ranges.append(range);
        settings.beginGroup(RoasterSettings::controlGroup(roasterKey, control));
        settings.setValue(QStringLiteral("controlType"), QStringLiteral("Button"));
        settings.setValue(QStringLiteral("name"), QStringLiteral("Button %1").arg(i));
        settings.setValue(QStringLiteral("text"), QStringLiteral("Mark %1").arg(i));
        settings.setValue(QStringLiteral("note"), QStringLiteral("Mark %1 %N").arg(i));
        settings.endGroup();
        settings.beginGroup(RoasterSettings::rangeGroup(roasterKey, range));
        settings.setValue(QStringLiteral("name"), QStringLiteral("Range %1").arg(i));
        settings.setValue(QStringLiteral("channel"), QStringLiteral("Bean"));
        settings.setValue(QStringLiteral("startCondition"), 2);
        settings.setValue(QStringLiteral("startNote"), QStringLiteral("Mark %1 1").arg(i));
        settings.setValue(QStringLiteral("endCondition"), 0);
        settings.setValue(QStringLiteral("showPercent"), true);
        settings.setValue(QStringLiteral("showModifiedPercent"), true);
        settings.setValue(QStringLiteral("mpRange"),
                          entryKey("r", (i + ListLength - 1) % ListLength));
        settings.endGroup();
    }
    const auto writeList = [&settings](const QString& path, const QStringList& keys) {
        settings.beginWriteArray(path, int(keys.size()));
        for (int i = 0; i < keys.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue(QLatin1String(RoasterSettings::ListEntryKey), keys.at(i));
        }
        settings.endArray();
    };
    writeList(RoasterSettings::controlListPath(roasterKey), controls);
    writeList(RoasterSettings::rangeListPath(roasterKey), ranges);
}

// One temperature channel per device, on one board of the simulated library.
void writeDevices(QSettings& settings, const QString& roasterKey)
{
    settings.beginWriteArray(RoasterSettings::deviceListPath(roasterKey), ListLength);
    for (int i = 0; i < ListLength; ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QLatin1String(RoasterSettings::ListEntryKey), entryKey("d", i));
    }
    settings.endArray();
    for (int i = 0; i < ListLength; ++i) {
        settings.beginGroup(RoasterSettings::deviceGroup(roasterKey, entryKey("d", i)));
        settings.setValue(QStringLiteral("driver"), QStringLiteral("Phidget22Temperature"));
        settings.setValue(QStringLiteral("name"),
                          i == 0 ? QStringLiteral("Bean") : QStringLiteral("Probe %1").arg(i));
        settings.setValue(QStringLiteral("serialNumber"), QStringLiteral("600001"));
        settings.setValue(QStringLiteral("hubPort"), QString::number(i / 100));
        settings.setValue(QStringLiteral("channelIndex"), QString::number(i % 100));
        settings.setValue(QStringLiteral("subclass"), 33);
        settings.setValue(QStringLiteral("thermocoupleType"), 2);
        settings.setValue(QStringLiteral("RateName"), QStringLiteral("Probe %1 Rate").arg(i));
        settings.setValue(QStringLiteral("SmoothingWindow"), 5);
        settings.endGroup();
    }
}

void writeRoasters()
{
    QSettings settings;
    settings.beginWriteArray(QLatin1String(RoasterSettings::MachineListArray), 2);
    settings.setArrayIndex(0);
    settings.setValue(QLatin1String(RoasterSettings::ListEntryKey), ButtonsAndRangesKey);
    settings.setArrayIndex(1);
    settings.setValue(QLatin1String(RoasterSettings::ListEntryKey), DevicesControlsAndRangesKey);
    settings.endArray();
    for (const QString& key : {ButtonsAndRangesKey, DevicesControlsAndRangesKey}) {
        settings.setValue(RoasterSettings::roasterGroup(key) + QStringLiteral("/name"), key);
        writeControlsAndRanges(settings, key);
    }
    writeDevices(settings, DevicesControlsAndRangesKey);
}

// The simulated library with every channel the devices name attached.
void pointAtSimulatedPhidget22(const QString& directory)
{
    const QString scenarioPath = QDir(directory).filePath(QStringLiteral("scenario.txt"));
    QFile scenario(scenarioPath);
    if (scenario.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (int i = 0; i < ListLength; ++i) {
            scenario.write(QStringLiteral("0 attach serial=600001 hubPort=%1 channel=%2 "
                                          "subclass=33 celsius=180 minInterval=250\n")
                               .arg(i / 100)
                               .arg(i % 100)
                               .toLatin1());
        }
    }
    const QString library =
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("../tools/phidget22sim/libphidget22sim.so"));
    qputenv("MARVOK_PHIDGET22_LIBRARY", QFile::encodeName(library));
    qputenv("MARVOK_PHIDGET22_SCENARIO", QFile::encodeName(scenarioPath));
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return 0;
}

void openRoaster(benchmark::State& state, const QString& key)
{
    double resident = 0;
    int minimumWidth = 0;
    for (auto _ : state) {
        auto* roaster = new Roaster(key);
        auto* window = new RoastingWindow(roaster);
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        resident = residentMegabytes();
        minimumWidth = window->minimumSizeHint().width();
        // The window is the roaster's one user and takes it along.
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = resident;
    state.counters["min_width_px"] = minimumWidth;
}

void BM_OpenButtonsAndRanges(benchmark::State& state)
{
    openRoaster(state, ButtonsAndRangesKey);
}

void BM_OpenDevicesControlsAndRanges(benchmark::State& state)
{
    openRoaster(state, DevicesControlsAndRangesKey);
}

void quietDebugOutput(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // A thousand devices say hello on opening; only warnings matter here.
    if (type != QtDebugMsg && type != QtInfoMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
    }
}

} // namespace

BENCHMARK(BM_OpenButtonsAndRanges)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenDevicesControlsAndRanges)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    BenchmarkEnvironment environment;
    qInstallMessageHandler(quietDebugOutput);
    QApplication application(argc, argv);
    writeRoasters();
    pointAtSimulatedPhidget22(environment.configHome());
    // The devices find the binding as the application's child.
    auto* wrapper = new Phidget22Wrapper;
    wrapper->setParent(&application);
    return runBenchmarks(argc, argv);
}
