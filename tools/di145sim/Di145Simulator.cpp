/*
 * Plays a measuring unit on a pseudo-terminal, driven wholly by the event loop once plug() has
 * opened the pair and published the slave's name. Bytes from the driver reach receive(), gather in
 * m_received and are taken apart by takeCommands(), which sets m_mask and starts or stops
 * m_scanTimer. A tick of that timer builds a line from the waveforms and writes it to the master.
 * control() disturbs this same path on request. m_master >= 0 is what marks the unit as plugged
 * in.
 */
#include "Di145Simulator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

Di145Simulator::Di145Simulator(const QString& linkPath, const QString& logPath, QObject* parent)
    : QObject(parent)
    , m_linkPath(linkPath)
    , m_log(logPath)
    , m_random(QRandomGenerator::securelySeeded())
{
    if (!logPath.isEmpty()) {
        m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    // Waveform time counts from here and plug() does not restart it, so a ramp or curve moves on
    // while the unit is unplugged.
    m_uptime.start();
    m_scanTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_scanTimer, &QTimer::timeout, this, &Di145Simulator::sendScan);
    // A command split across two reads is only complete when the rest has
    // had a moment to arrive.
    m_partialTimer.setSingleShot(true);
    m_partialTimer.setInterval(50);
    connect(&m_partialTimer, &QTimer::timeout, this, [this] { takeCommands(true); });
    m_replugTimer.setSingleShot(true);
    // Nobody waits for the result of a delayed plug, so a failure goes to the log and is not
    // retried.
    connect(&m_replugTimer, &QTimer::timeout, this, [this] {
        QString error;
        if (!plug(&error)) {
            log("event", error.toUtf8());
        }
    });
    setRate(10);
}

Di145Simulator::~Di145Simulator()
{
    unplug();
}

void Di145Simulator::setRate(double hertz)
{
    // The interval is in whole milliseconds: 10 Hz gives 100 ms, 30 Hz gives 33 ms and so slightly
    // more than 30 lines a second. hertz must be above 0, which main() checks.
    m_scanTimer.setInterval(qMax(1, qRound(1000.0 / hertz)));
}

void Di145Simulator::setDecimals(int decimals)
{
    m_decimals = decimals;
}

void Di145Simulator::setWaveforms(const QList<Waveform>& waveforms)
{
    m_waveforms = waveforms;
}

bool Di145Simulator::plug(QString* error)
{
    if (m_master >= 0) {
        return true;
    }
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("openpty failed: %1").arg(qt_error_string(errno));
        return false;
    }
    // Raw, so that nothing is echoed or translated before the driver opens
    // the port and sets its own mode. The slave stays open here: the line
    // then survives the driver closing and reopening it, as a cable would.
    termios mode{};
    ::tcgetattr(m_slave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(m_slave, TCSANOW, &mode);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    const QByteArray link = QFile::encodeName(m_linkPath);
    // symlink() fails on a name that exists, while rename() replaces it in one step, so a driver
    // opening the path never finds it missing during the switch.
    const QByteArray temporary = link + ".new";
    ::unlink(temporary.constData());
    if (::symlink(name, temporary.constData()) != 0
        || ::rename(temporary.constData(), link.constData()) != 0) {
        *error = QStringLiteral("cannot publish %1: %2").arg(m_linkPath, qt_error_string(errno));
        // The pair is already open here; unplug() closes it and resets m_master, so that a later
        // plug() starts afresh.
        unplug();
        return false;
    }
    m_slaveName = name;
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Di145Simulator::receive);
    log("event", QByteArray("plugged ") + name);
    return true;
}

void Di145Simulator::unplug()
{
    if (m_master < 0) {
        return;
    }
    // m_mask and m_scanCount survive, but the timer does not: after plugging back in the unit
    // stays silent until the driver sends a start.
    m_scanTimer.stop();
    // The notifier has to go before the descriptor is closed, or it would watch a number that may
    // be reused.
    delete m_notifier;
    m_notifier = nullptr;
    // Another simulator started on the same path has taken the link over;
    // it stays its own.
    const QByteArray link = QFile::encodeName(m_linkPath);
    char target[256] = {};
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    if (length > 0 && QByteArray(target, int(length)) == m_slaveName) {
        ::unlink(link.constData());
    }
    ::close(m_master);
    ::close(m_slave);
    m_master = -1;
    m_slave = -1;
    // Half a command from before the unplug must not join the first bytes that arrive afterwards.
    m_received.clear();
    log("event", "unplugged");
}

void Di145Simulator::receive()
{
    char bytes[512];
    const ssize_t count = ::read(m_master, bytes, sizeof bytes);
    if (count > 0) {
        m_received.append(bytes, count);
        takeCommands(false);
    }
}

void Di145Simulator::takeCommands(bool flushPartial)
{
    static const QByteArray commands[] = {"S0", "S1"};
    while (!m_received.isEmpty()) {
        if (m_received.startsWith("H0C")) {
            if (m_received.size() < 4) {
                break;
            }
            // The low four bits of the character after "H0C" select the inputs: '3' gives 3,
            // inputs 0 and 1; '?' (0x3F) gives 15, all four.
            m_mask = (m_received.at(3) - 0x30) & 0x0F;
            // The driver sends mask and start in one write; logged as one.
            const bool withStart = m_received.mid(4, 2) == "S1";
            log("command", m_received.left(withStart ? 6 : 4));
            m_received.remove(0, withStart ? 6 : 4);
            if (withStart) {
                m_scanTimer.start();
            }
            continue;
        }
        if (m_received.startsWith("S0") || m_received.startsWith("S1")) {
            log("command", m_received.left(2));
            if (m_received.at(1) == '1') {
                m_scanTimer.start();
            } else {
                m_scanTimer.stop();
            }
            m_received.remove(0, 2);
            continue;
        }
        bool prefix = false;
        for (const QByteArray& command : {QByteArray("H0C"), commands[0], commands[1]}) {
            prefix = prefix || command.startsWith(m_received);
        }
        if (prefix && !flushPartial) {
            break;
        }
        // Dropping a single byte lets the loop find its footing again: "xS1" logs 78 as unknown,
        // then runs S1.
        log("unknown", m_received.left(1).toHex());
        m_received.remove(0, 1);
    }
    if (!m_received.isEmpty()) {
        m_partialTimer.start();
    }
}

// Builds the line without its carriage return. With inputs 0 and 2 enabled, one decimal and a
// count of 7 it reads like "s 70.0 71.5 7".
QByteArray Di145Simulator::scanLine() const
{
    const double seconds = m_uptime.elapsed() / 1000.0;
    QByteArray line("s");
    int waveform = 0;
    for (int input = 0; input < 4; ++input) {
        if (!(m_mask & (1 << input))) {
            continue;
        }
        // Waveforms are dealt out to enabled inputs only: with inputs 1 and 3 on, input 1 gets the
        // first and input 3 the second, or the first again if it is the only one.
        const Waveform& wave = m_waveforms.isEmpty()
            ? Waveform()
            : m_waveforms.at(qMin(waveform, int(m_waveforms.size()) - 1));
        line += ' ' + QByteArray::number(wave.valueAt(seconds), 'f', m_decimals);
        ++waveform;
    }
    line += ' ' + QByteArray::number(m_scanCount % 256);
    return line;
}

void Di145Simulator::sendScan()
{
    QByteArray line = scanLine();
    ++m_scanCount;
    if (m_pendingBad > 0) {
        --m_pendingBad;
        const qsizetype blank = line.indexOf(' ');
        // Spoils the first field after the "s": "s 70 5" becomes "s bad70 5".
        line.insert(blank + 1, "bad");
    }
    send(line + '\r');
}

void Di145Simulator::send(const QByteArray& bytes)
{
    if (m_master < 0) {
        return;
    }
    // A driver that does not read fills the pty; like a unit on a serial
    // line, the simulator then loses what does not fit.
    if (::write(m_master, bytes.constData(), size_t(bytes.size())) < 0 && errno != EAGAIN) {
        log("event", "write failed: " + qt_error_string(errno).toUtf8());
    }
}

bool Di145Simulator::control(const QString& command)
{
    const QStringList words = command.simplified().split(QLatin1Char(' '));
    const QString verb = words.value(0);
    bool ok = true;
    // A missing number becomes -1, which selects the defaults below; an explicit 0 is kept, so
    // "garbage 0" sends nothing.
    const int count = words.size() > 1 ? words.at(1).toInt(&ok) : -1;
    if (!ok || words.size() > 2) {
        return false;
    }
    if (verb == QLatin1String("bad")) {
        ++m_pendingBad;
    } else if (verb == QLatin1String("garbage")) {
        QByteArray bytes(count < 0 ? 256 : count, Qt::Uninitialized);
        for (char& byte : bytes) {
            byte = char(m_random.bounded(256));
        }
        send(bytes);
    } else if (verb == QLatin1String("overlong")) {
        send(QByteArray(count < 0 ? 4096 : count, '7') + '\r');
    } else if (verb == QLatin1String("nocr")) {
        // Without the carriage return, and without advancing m_scanCount, this runs into the next
        // scan line, which carries the same count.
        send(scanLine());
    } else if (verb == QLatin1String("unplug")) {
        unplug();
        if (count > 0) {
            m_replugTimer.start(count);
        }
    } else if (verb == QLatin1String("plug")) {
        m_replugTimer.stop();
        // Going through the timer keeps the error handling in one place; if the unit is already
        // plugged in, plug() changes nothing.
        m_replugTimer.start(0);
    } else if (verb == QLatin1String("quit")) {
        QCoreApplication::quit();
    } else {
        return false;
    }
    log("event", command.simplified().toUtf8());
    return true;
}

void Di145Simulator::log(const QByteArray& kind, const QByteArray& text)
{
    if (m_log.isOpen()) {
        m_log.write(kind + ' ' + text + '\n');
    }
}
