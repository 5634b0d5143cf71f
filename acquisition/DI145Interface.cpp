#include "acquisition/DI145Interface.h"

#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/DI145Worker.h"
#include "acquisition/RoasterSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtNumeric>

namespace {
// Whatever is on the line ends up in the log: control bytes are shown as
// escapes so that they cannot act on the terminal showing it.
QString printable(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7F) {
            text += QLatin1Char(byte);
        } else {
            text += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        }
    }
    return text;
}
}

DI145Interface::DI145Interface(Clock* clock, const QString& settingsGroup)
    : DI145Interface(clock, RoasterSettings::di145Configuration(settingsGroup))
{
}

DI145Interface::DI145Interface(Clock* clock, const DeviceConfiguration& configuration)
    : Device(clock, configuration.group)
    , m_clock(clock)
{
    int mask = 0;
    for (const DI145InputConfiguration& input : configuration.inputs) {
        if (input.input.enabled) {
            m_channels.append(new Channel);
            mask |= 1 << (input.number - 1);
        }
    }
    const QString port = configuration.device.port;

    m_worker = new DI145Worker(port, startCommand(mask), m_clock);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &DI145Interface::start, m_worker, &DI145Worker::init);
    connect(m_worker, &DI145Worker::scanLine, this, &DI145Interface::receiveScanline);
    connect(m_worker, &DI145Worker::answeringChanged, this,
            [this](bool answering) { setAnswering(answering); });
    // Blocking, so that "S0" has been written and the port closed by the
    // time stop() returns; a queued call could still be waiting in the
    // worker's event queue when its thread is told to end.
    connect(this, &DI145Interface::stop, m_worker, &DI145Worker::endRead,
            Qt::BlockingQueuedConnection);
    // A roaster that outlives the event loop would otherwise leave the unit
    // scanning after the program has ended.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &DI145Interface::finish);
    }

    m_thread.start(QThread::InheritPriority);
    emit start();
}

DI145Interface::~DI145Interface()
{
    finish();
    qDeleteAll(m_channels);
}

void DI145Interface::finish()
{
    if (!m_thread.isRunning()) {
        return;
    }
    emit stop();
    m_thread.quit();
    m_thread.wait();
}

QByteArray DI145Interface::startCommand(int mask)
{
    QByteArray command("H0C");
    command.append(char(0x30 + (mask & 0x0F)));
    command.append("S1");
    return command;
}

Channel* DI145Interface::getChannel(int index)
{
    if (index < 0 || index >= m_channels.size()) {
        return nullptr;
    }
    return m_channels.at(index);
}

int DI145Interface::channelCount()
{
    return int(m_channels.size());
}

void DI145Interface::receiveScanline(qlonglong timestamp, QByteArray scanline)
{
    QList<QByteArray> fields = scanline.split(' ');
    fields.removeAll(QByteArray());
    if (!fields.isEmpty()) {
        fields.removeFirst();
    }
    if (!fields.isEmpty()) {
        fields.removeLast();
    }
    for (int i = 0; i < fields.size() && i < m_channels.size(); ++i) {
        bool ok = false;
        const double value = fields.at(i).toDouble(&ok);
        // "nan" and "inf" convert, but no input of the unit reads them, and
        // one of them would spoil every smoothed value after it.
        if (ok && qIsFinite(value)) {
            m_channels.at(i)->input(Measurement{timestamp, value});
        } else {
            qDebug().nospace().noquote()
                << "Bad scanline at: " << timestamp << ' ' << printable(scanline);
        }
    }
}
