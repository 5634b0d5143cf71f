/*
 * Runs a private database server by calling the program named in MARVOK_PGCLUSTER with a command
 * and a cluster directory. start() initialises the cluster once and then starts it, so a stop()
 * followed by start() comes back with the same data. The path getters only join names and work
 * before the server runs.
 */
#include "support/TestCluster.h"

#include <QFile>
#include <QProcess>

namespace {

// QTemporaryDir replaces the XXXXXX, so each object gets its own directory.
QString scratchTemplate()
{
    const QString scratch = qEnvironmentVariable("MARVOK_TEST_SCRATCH");
    return (scratch.isEmpty() ? QStringLiteral("/tmp") : scratch)
        + QStringLiteral("/marvok-cluster-XXXXXX");
}

} // namespace

// m_clusterDirectory is built from m_directory, which must therefore stay declared before it.
TestCluster::TestCluster()
    : m_directory(scratchTemplate())
    , m_clusterDirectory(m_directory.path() + QStringLiteral("/cluster"))
{
    // Under root the server runs as another user, which has to reach its
    // directory through this one.
    QFile::setPermissions(m_directory.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// The server stops before the members are destroyed, while its directory still exists.
TestCluster::~TestCluster()
{
    if (m_initialised) {
        stop();
    }
}

bool TestCluster::start()
{
    if (qEnvironmentVariable("MARVOK_PGCLUSTER").isEmpty()) {
        m_error = QStringLiteral("MARVOK_PGCLUSTER is not set: run the tests through "
                                 "scripts/with-test-env");
        return false;
    }
    if (!m_directory.isValid()) {
        m_error = QStringLiteral("Cannot create a directory for the cluster: %1")
                      .arg(m_directory.errorString());
        return false;
    }
    if (!m_initialised) {
        // Set in this process's own environment, from which the child process inherits it.
        qputenv("MARVOK_PGCLUSTER_EPHEMERAL", "1");
        if (!run(QStringLiteral("init"))) {
            return false;
        }
        // Set before the server is started, so that even after a failed start the destructor calls
        // stop() and a retry skips init.
        m_initialised = true;
    }
    return run(QStringLiteral("start"));
}

bool TestCluster::stop()
{
    return run(QStringLiteral("stop"));
}

QString TestCluster::errorString() const
{
    return m_error;
}

QString TestCluster::socketDirectory() const
{
    return m_clusterDirectory + QStringLiteral("/socket");
}

QString TestCluster::logFile() const
{
    return m_clusterDirectory + QStringLiteral("/server.log");
}

QString TestCluster::dataDirectory() const
{
    return m_clusterDirectory + QStringLiteral("/data");
}

// Asks the program on each call and needs no cluster directory; the result is empty when the
// program cannot be run.
QString TestCluster::superUser() const
{
    QProcess process;
    process.start(qEnvironmentVariable("MARVOK_PGCLUSTER"), {QStringLiteral("superuser")});
    process.waitForFinished();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Merges both output channels so that the error text includes what the program wrote to stderr. A
// program that does not start, runs over two minutes, crashes or returns a nonzero code counts as
// a failure.
bool TestCluster::run(const QString& command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(qEnvironmentVariable("MARVOK_PGCLUSTER"), {command, m_clusterDirectory});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_error = QStringLiteral("pgcluster %1 failed: %2")
                      .arg(command, QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}
