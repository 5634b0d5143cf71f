// A roaster whose DI-145 devices all sit on ports that do not exist, as a
// configuration carried over to another computer leaves it: the time from
// building the roaster to a shown roasting window, and then, over some
// seconds of idling, the process's threads, its share of a core and the
// lines it logs. The argument is the number of devices.

#include "acquisition/RoasterSettings.h"
#include "roasting/Roaster.h"
#include "roasting/RoastingWindow.h"

#include "BenchmarkMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>

namespace {

const QString roasterKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const int idleMilliseconds = 5000;

std::atomic<int> loggedLines{0};

void countLine(QtMsgType, const QMessageLogContext&, const QString&)
{
    ++loggedLines;
}

void writeRoaster(int devices)
{
    const QString group = RoasterSettings::roasterGroup(roasterKey) + QLatin1Char('/');
    QStringList keys;
    for (int d = 0; d < devices; ++d) {
        keys.append(QStringLiteral("d%1").arg(d));
    }
    RoasterSettings::writeKeyList(QLatin1String(RoasterSettings::MachineListArray), {roasterKey});
    RoasterSettings::writeKeyList(group + QLatin1String(RoasterSettings::DeviceListArray), keys);
    QSettings settings;
    settings.beginGroup(RoasterSettings::roasterGroup(roasterKey));
    for (int d = 0; d < devices; ++d) {
        settings.beginGroup(QStringLiteral("devices/d%1").arg(d));
        settings.setValue(QStringLiteral("driver"), QStringLiteral("DI145"));
        settings.setValue(QStringLiteral("name"), QStringLiteral("Unit %1").arg(d));
        settings.setValue(QStringLiteral("port"), QStringLiteral("/dev/ttyMarvokAbsent%1").arg(d));
        settings.setValue(QStringLiteral("channel1/enabled"), true);
        settings.setValue(QStringLiteral("channel1/name"), QStringLiteral("Bean %1").arg(d));
        settings.setValue(QStringLiteral("channel1/SmoothingWindow"), 10);
        settings.endGroup();
    }
}

int threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:")) {
            return line.mid(8).trimmed().toInt();
        }
    }
    return -1;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Timed: building the roaster and showing its window. Reported alongside:
// the threads once it stands, and the CPU share and log lines per second
// while it idles afterwards.
void BM_AbsentPorts(benchmark::State& state)
{
    writeRoaster(int(state.range(0)));
    const QtMessageHandler previous = qInstallMessageHandler(countLine);
    double threads = 0;
    double cpuShare = 0;
    double linesPerSecond = 0;
    for (auto _ : state) {
        QElapsedTimer opening;
        opening.start();
        auto* window = new RoastingWindow(new Roaster(roasterKey));
        window->show();
        QApplication::processEvents();
        state.SetIterationTime(double(opening.nsecsElapsed()) / 1e9);

        // Past the first attempts, which every device makes at once.
        idle(1500);
        threads = threadCount();
        loggedLines = 0;
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer idling;
        idling.start();
        idle(idleMilliseconds);
        const double seconds = double(idling.nsecsElapsed()) / 1e9;
        cpuShare = (processCpuSeconds() - cpuBefore) / seconds;
        linesPerSecond = loggedLines / seconds;
        // The window is the roaster's one user and takes it along.
        delete window;
        QApplication::processEvents();
    }
    qInstallMessageHandler(previous);
    state.counters["threads"] = threads;
    state.counters["cpu_share"] = cpuShare;
    state.counters["log_lines_per_s"] = linesPerSecond;
}

} // namespace

BENCHMARK(BM_AbsentPorts)
    ->Arg(100)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchmarkEnvironment environment;
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
