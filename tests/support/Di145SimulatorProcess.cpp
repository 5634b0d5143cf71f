/*
 * Runs the simulator as a child process: start() launches it and reads its first output line,
 * command() writes to its standard input, and log() reads the file it was told to write. The
 * destructor calls stop(), so the process does not outlive the object.
 */
#include "support/Di145SimulatorProcess.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

Di145SimulatorProcess::Di145SimulatorProcess(const QString& linkPath, const QStringList& options)
    : m_linkPath(linkPath)
    , m_logPath(linkPath + QStringLiteral(".log"))
    , m_options(options)
{
    // Error output goes straight to the test's own, leaving standard output for the line that
    // start() reads.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes or is killed leaves no simulator behind, holding
    // its port and writing its log.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

Di145SimulatorProcess::~Di145SimulatorProcess()
{
    stop();
}

QString Di145SimulatorProcess::program()
{
    return QDir(qEnvironmentVariable("MARVOK_TOOLS_DIR"))
        .filePath(QStringLiteral("di145sim/di145sim"));
}

bool Di145SimulatorProcess::start()
{
    QStringList arguments = m_options;
    arguments << QStringLiteral("--log") << m_logPath << m_linkPath;
    m_process.start(program(), arguments);
    if (!m_process.waitForStarted(5000)) {
        return false;
    }
    // A read may bring only part of a line, so this waits until a whole one is there; each wait
    // has its own five seconds.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(5000)) {
            return false;
        }
    }
    // Any other first line counts as failure, but the process keeps running until stop().
    return m_process.readLine().startsWith("ready");
}

void Di145SimulatorProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    // Asks the process to end first, and kills it only if it is still running after five seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void Di145SimulatorProcess::command(const QString& text)
{
    m_process.write(text.toUtf8() + '\n');
    m_process.waitForBytesWritten(1000);
}

QStringList Di145SimulatorProcess::log() const
{
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Di145SimulatorProcess::linkPath() const
{
    return m_linkPath;
}
