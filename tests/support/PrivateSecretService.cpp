/*
 * Launches a D-Bus session daemon and a gnome-keyring daemon on it, and keeps the process ids of
 * both for signalling. start() runs the steps in a fixed order, because each uses what the one
 * before it found: the bus address, then the keyring on that bus, then the keyring's process id as
 * the bus reports it. Both daemons go to the background by themselves, so the QProcess objects
 * only cover their launch, and pause(), resume() and the destructor work through kill() on the
 * stored ids.
 */
#include "support/PrivateSecretService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <signal.h>

namespace {

const int WaitMs = 10000;

} // namespace

PrivateSecretService::~PrivateSecretService()
{
    // The process is ending, yet exit() may come while the application
    // still holds its bus connection (listing the functions ends that
    // way), and losing the bus under it then ends the process with
    // SIGTERM instead of its own exit status.
    ::signal(SIGTERM, SIG_IGN);
    // A stopped process does not act on SIGTERM until it is continued, so SIGCONT goes first in
    // case pause() was the last call. An id of 0 means never started and must not reach kill(),
    // where 0 stands for the caller's whole process group.
    if (m_keyringPid > 0) {
        ::kill(pid_t(m_keyringPid), SIGCONT);
        ::kill(pid_t(m_keyringPid), SIGTERM);
    }
    if (m_busPid > 0) {
        ::kill(pid_t(m_busPid), SIGTERM);
    }
}

bool PrivateSecretService::start()
{
    if (!m_directory.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return false;
    }
    if (!startBus() || !startKeyring()) {
        return false;
    }
    // Has to be set before the search below: dbus-send inherits this environment and finds the
    // private bus through it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toLocal8Bit());
    return findKeyringProcess();
}

QString PrivateSecretService::errorString() const
{
    return m_error;
}

bool PrivateSecretService::pause()
{
    // Without the check for a positive id, kill() with 0 would stop the test's own process group.
    return m_keyringPid > 0 && ::kill(pid_t(m_keyringPid), SIGSTOP) == 0;
}

bool PrivateSecretService::resume()
{
    return m_keyringPid > 0 && ::kill(pid_t(m_keyringPid), SIGCONT) == 0;
}

bool PrivateSecretService::startBus()
{
    QProcess bus;
    // With --fork the launched process exits once the daemon runs in the background, which is what
    // lets waitForFinished() return. Address and process id both go to standard output, one line
    // each, in that order.
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--fork"),
               QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!bus.waitForFinished(WaitMs) || bus.exitCode() != 0) {
        m_error = QStringLiteral("dbus-daemon did not start: %1")
                      .arg(QString::fromLocal8Bit(bus.readAllStandardError()));
        return false;
    }
    const QStringList lines =
        QString::fromLocal8Bit(bus.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 2) {
        m_error = QStringLiteral("dbus-daemon printed no address and pid");
        return false;
    }
    m_busAddress = lines.at(0).trimmed();
    // Text that is no number converts to 0, which the return below reports as failure.
    m_busPid = lines.at(1).trimmed().toLongLong();
    return m_busPid > 0;
}

bool PrivateSecretService::startKeyring()
{
    const QString data = m_directory.filePath(QStringLiteral("data"));
    const QString runtime = m_directory.filePath(QStringLiteral("runtime"));
    QDir().mkpath(data);
    QDir().mkpath(runtime);
    // The XDG rules ask for a runtime directory that only its owner can access, hence mode 0700.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The bus address is handed over explicitly, since start() changes the process's own
    // environment only after this method has succeeded.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.remove(QStringLiteral("DISPLAY"));
    QProcess keyring;
    keyring.setProcessEnvironment(environment);
    // A throwaway password for a throwaway keyring: with an empty one no
    // keyring is created and every write would wait for a prompt.
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    keyring.write("marvok-test");
    // The daemon reads the password from standard input up to its end, so the channel must be
    // closed or the wait below would run out.
    keyring.closeWriteChannel();
    if (!keyring.waitForFinished(WaitMs) || keyring.exitCode() != 0) {
        m_error = QStringLiteral("gnome-keyring-daemon did not start: %1")
                      .arg(QString::fromLocal8Bit(keyring.readAllStandardError()));
        return false;
    }
    return true;
}

bool PrivateSecretService::findKeyringProcess()
{
    // The keyring claims its bus name a moment after it has forked.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < WaitMs) {
        QProcess query;
        query.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.freedesktop.DBus"),
                     QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                     QStringLiteral("string:org.freedesktop.secrets")});
        // While nobody owns the name, the bus answers with an error and dbus-send exits with a
        // nonzero code; the loop then tries again after 100 ms.
        if (query.waitForFinished(WaitMs) && query.exitCode() == 0) {
            const QStringList words = QString::fromLocal8Bit(query.readAllStandardOutput())
                                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!words.isEmpty()) {
                // The reply ends in the process id, as in "uint32 4711": the last word, trimmed of
                // its newline, gives 4711.
                m_keyringPid = words.last().trimmed().toLongLong();
            }
            if (m_keyringPid > 0) {
                return true;
            }
        }
        QThread::msleep(100);
    }
    m_error = QStringLiteral("the keyring did not claim the secret service name");
    return false;
}
