/*
 * Opens a pseudo-terminal pair, publishes the slave's device name as a symbolic link and exchanges
 * bytes with the reader through the master side. Both descriptors stay open until close(), and -1
 * in them marks the closed state that the other methods test for.
 */
#include "support/PseudoTerminal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal(const QString& linkPath)
    : m_linkPath(linkPath)
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // Raw mode passes bytes through unchanged; the default mode would echo input, translate line
    // ends and hold bytes back until a line is complete. The master is made non-blocking, which
    // write() and readAvailable() rely on.
    termios mode{};
    ::tcgetattr(m_slave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(m_slave, TCSANOW, &mode);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    const QByteArray link = QFile::encodeName(linkPath);
    // Renaming replaces an existing link in one step, so a reader never finds the path missing in
    // between.
    const QByteArray temporary = link + ".new";
    ::unlink(temporary.constData());
    if (::symlink(name, temporary.constData()) != 0
        || ::rename(temporary.constData(), link.constData()) != 0) {
        close();
    }
}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::isOpen() const
{
    return m_master >= 0;
}

void PseudoTerminal::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    // The master is tested on every pass because events processed below may call close().
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t count =
            ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (count > 0) {
            done += count;
        } else if (errno == EAGAIN) {
            // The reader may live in this thread: let it drain the line.
            QCoreApplication::processEvents();
            QThread::msleep(1);
        } else {
            return;
        }
    }
}

QByteArray PseudoTerminal::readAvailable(int minimum, int timeout)
{
    QByteArray result;
    QDeadlineTimer deadline(timeout);
    while (m_master >= 0) {
        char bytes[4096];
        const ssize_t count = ::read(m_master, bytes, sizeof bytes);
        if (count > 0) {
            result.append(bytes, count);
            continue;
        }
        // Reached only when nothing more could be read. With minimum 0 this returns at once with
        // what was there; otherwise it polls every 5 ms, and at the deadline returns even fewer
        // bytes than asked for.
        if (result.size() >= minimum || deadline.hasExpired()) {
            break;
        }
        QThread::msleep(5);
    }
    return result;
}

int PseudoTerminal::unread() const
{
    // The slave side shares its input queue with every other opening of the
    // same terminal, the reader's included.
    int count = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &count) != 0) {
        return -1;
    }
    return count;
}

void PseudoTerminal::close()
{
    // Makes a second call harmless, such as the destructor's after an explicit close().
    if (m_master < 0) {
        return;
    }
    ::unlink(QFile::encodeName(m_linkPath).constData());
    ::close(m_master);
    ::close(m_slave);
    m_master = m_slave = -1;
}
