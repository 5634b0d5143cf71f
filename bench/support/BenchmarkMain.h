#ifndef BENCHMARKMAIN_H
#define BENCHMARKMAIN_H

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// What a benchmark sets up before its application object: a settings store
// of its own in a throwaway folder, so that the roasters and channels it
// writes stay out of the user's, and no screen. Made first in main and kept
// until the end.
class BenchmarkEnvironment
{
public:
    BenchmarkEnvironment()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QCoreApplication::setOrganizationName(QStringLiteral("MarvokBench"));
        QCoreApplication::setApplicationName(QStringLiteral("MarvokBench"));
    }

    QString configHome() const { return m_configHome.path(); }

private:
    QTemporaryDir m_configHome;
};

// Runs the benchmarks the command line chooses; main's exit status.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#endif
