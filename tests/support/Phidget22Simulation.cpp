/*
 * Writes the scenario text into a temporary directory of the object and passes the paths of
 * library, scenario and call log on through environment variables. The constructor sets all three,
 * and callLog() and release() later read and create files in that same directory, so the object
 * must outlive the use of the library.
 */
#include "support/Phidget22Simulation.h"

#include <QDir>
#include <QFile>

namespace {
const char* const libraryVariable = "MARVOK_PHIDGET22_LIBRARY";
const char* const scenarioVariable = "MARVOK_PHIDGET22_SCENARIO";
const char* const callLogVariable = "MARVOK_PHIDGET22_CALLLOG";
}

Phidget22Simulation::Phidget22Simulation(const QString& scenario, const QString& variant)
{
    const QString scenarioPath = m_directory.filePath(QStringLiteral("scenario.txt"));
    QFile file(scenarioPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.write(scenario.toUtf8());
    }
    qputenv(libraryVariable, QFile::encodeName(libraryPath(variant)));
    qputenv(scenarioVariable, QFile::encodeName(scenarioPath));
    qputenv(callLogVariable, QFile::encodeName(m_directory.filePath(QStringLiteral("calls.log"))));
}

Phidget22Simulation::~Phidget22Simulation()
{
    qunsetenv(scenarioVariable);
    qunsetenv(callLogVariable);
}

QString Phidget22Simulation::libraryPath(const QString& variant)
{
    // An empty variant gives libphidget22sim.so; "nogetchannel" gives
    // libphidget22sim-nogetchannel.so.
    const QString name = variant.isEmpty() ? QStringLiteral("libphidget22sim.so")
                                           : QStringLiteral("libphidget22sim-%1.so").arg(variant);
    return QDir(qEnvironmentVariable("MARVOK_TOOLS_DIR"))
        .filePath(QStringLiteral("phidget22sim/") + name);
}

void Phidget22Simulation::pointAtNoLibrary()
{
    qputenv(libraryVariable, "/nonexistent/libphidget22-none.so");
}

QStringList Phidget22Simulation::callLog() const
{
    QFile file(m_directory.filePath(QStringLiteral("calls.log")));
    // While no log file exists yet, the result is an empty list, the same as for a log without
    // lines.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList Phidget22Simulation::callLog(const QString& function) const
{
    QStringList lines;
    for (const QString& line : callLog()) {
        // Compares the whole first word, so a function whose name merely begins with the one asked
        // for is not matched.
        if (line.section(QLatin1Char(' '), 0, 0) == function) {
            lines.append(line);
        }
    }
    return lines;
}

void Phidget22Simulation::release(const QString& name) const
{
    // Opening for writing is enough to create the file; it stays empty.
    QFile gate(m_directory.filePath(name));
    gate.open(QIODevice::WriteOnly);
}
