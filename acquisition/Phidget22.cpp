/*
 * Opens one temperature sensor through the shared Phidget22 binding and turns its readings into
 * measurements on a single channel. The constructor selects the hardware, registers the attach
 * callback and opens the sensor without waiting for it to attach. Each attach leads to
 * initChannelSettings(), which configures the sensor and registers the value callback; from then
 * on readings go from the library's thread straight into the channel. closeSensor() ends that
 * flow, either when the application quits or on destruction.
 */
#include "acquisition/Phidget22.h"

#include "acquisition/Channel.h"
#include "acquisition/Clock.h"
#include "acquisition/Phidget22Wrapper.h"
#include "acquisition/RoasterSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QSettings>

#include <optional>

namespace {
// Compared with the stored Subclass to decide which of the sensor settings below apply.
constexpr int rtdSubclass = 32;
constexpr int thermocoupleSubclass = 33;
}

Phidget22::Phidget22(Clock* clock, const QString& settingsGroup)
    : Phidget22(clock, settingsGroup, RoasterSettings::device(settingsGroup))
{
}

Phidget22::Phidget22(Clock* clock, const QString& settingsGroup, const DeviceSettings& device)
    : Device(clock, settingsGroup)
    , m_clock(clock)
    , m_channel(new Channel)
    , m_settingsGroup(settingsGroup)
{
    qDebug() << "Initializing channel";
    m_wrapper = Phidget22Wrapper::applicationWrapper();
    // Without the library m_sensor stays null and closeSensor() has nothing to do; the channel
    // still exists but receives no readings.
    if (!m_wrapper || !m_wrapper->available()) {
        return;
    }
    m_wrapper->createTemperatureSensor(&m_sensor);
    // A selector missing from the settings is not passed on, so it places no restriction of its
    // own on which sensor is opened.
    if (device.serialNumber) {
        m_wrapper->setDeviceSerialNumber(m_sensor, *device.serialNumber);
        qDebug().nospace() << "Serial Number: " << *device.serialNumber;
    }
    if (device.hubPort) {
        m_wrapper->setHubPort(m_sensor, *device.hubPort);
        qDebug().nospace() << "Hub Port: " << *device.hubPort;
    }
    if (device.channelIndex) {
        m_wrapper->setChannel(m_sensor, *device.channelIndex);
        qDebug().nospace() << "Channel: " << *device.channelIndex;
    }
    // Registered before open(), so that an attach following at once is not missed.
    const int attachCode = m_wrapper->setOnAttachHandler(m_sensor, Phidget22AttachCallback, this);
    qDebug().nospace() << "setOnAttachHandler returned: " << attachCode;
    const int openCode = m_wrapper->open(m_sensor);
    qDebug().nospace() << "open returned: " << openCode;
    // A roaster still alive when the event loop ends is never destroyed;
    // its sensor would go on calling back from the library's threads into
    // an application that is being torn down.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &Phidget22::closeSensor);
}

Phidget22::~Phidget22()
{
    // The value callback feeds m_channel, so the sensor has to be closed before the channel is
    // deleted.
    closeSensor();
    delete m_channel;
}

void Phidget22::closeSensor()
{
    // Makes a second call harmless: the destructor usually runs after aboutToQuit has already
    // closed the sensor.
    if (m_sensor) {
        // Once closed, the library calls none of the handlers again.
        m_wrapper->close(m_sensor);
        m_wrapper->deleteTemperatureSensor(&m_sensor);
        m_sensor = nullptr;
    }
}

Channel* Phidget22::getChannel(int index)
{
    Q_UNUSED(index);
    return m_channel;
}

int Phidget22::channelCount()
{
    return 1;
}

void Phidget22::initChannelSettings()
{
    qDebug() << "In initChannelSettings";
    using Keys = RoasterSettings::DeviceKeys;
    // Runs on a library thread: a settings object of its own.
    QSettings settings;
    settings.beginGroup(m_settingsGroup);
    const std::optional<int> subclass = RoasterSettings::integerText(settings, Keys::Subclass);
    // A code the dialog does not offer is not handed to the library.
    using Fields = RoasterSettings::Phidget22Fields;
    const std::optional<int> thermocoupleType = Fields::ThermocoupleType.choiceValue(settings);
    const std::optional<int> rtdType = Fields::RtdType.choiceValue(settings);
    const std::optional<int> rtdWiring = Fields::RtdWiring.choiceValue(settings);

    // An absent subclass compares unequal to both constants, so no type or wiring is set.
    if (subclass == rtdSubclass) {
        if (rtdType) {
            m_wrapper->setRTDType(m_sensor, *rtdType);
        }
        if (rtdWiring) {
            m_wrapper->setRTDWireSetup(m_sensor, *rtdWiring);
        }
    } else if (subclass == thermocoupleSubclass && thermocoupleType) {
        m_wrapper->setThermocoupleType(m_sensor, *thermocoupleType);
    }
    m_wrapper->setMinDataInterval(m_sensor);

    auto context = std::make_shared<ValueContext>(ValueContext{m_clock, m_channel});
    {
        // The list keeps the context alive, as the library is given only a raw pointer; it is
        // therefore appended before the handler is registered.
        QMutexLocker locker(&m_contextsMutex);
        m_contexts.append(context);
    }
    m_wrapper->setOnTemperatureChangeHandler(m_sensor, Phidget22ValueCallback, context.get());
    qDebug() << "Channel initiailization complete";
}

void Phidget22AttachCallback(void* sensor, void* context)
{
    Q_UNUSED(sensor);
    qDebug() << "In Phidget22AttachCallback";
    static_cast<Phidget22*>(context)->initChannelSettings();
}

void Phidget22ValueCallback(void* sensor, void* context, double temperature)
{
    Q_UNUSED(sensor);
    const auto* valueContext = static_cast<const Phidget22::ValueContext*>(context);
    const qint64 time = valueContext->clock->elapsed();
    // Computed in floating point, so the division drops no fraction: 25 gives 225 / 5 + 32 = 77.
    valueContext->channel->input(Measurement{time, temperature * 9 / 5 + 32});
}
