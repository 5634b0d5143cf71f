/*
 * Loads the Phidget22 library at run time, binds its C functions to member pointers and forwards
 * calls to them. Construction loads the library, then starts the channel manager, whose callbacks
 * arrive on the library's threads. attachHandler and detachHandler read a channel's properties and
 * add a record to, or remove one from, a list that getChannelList copies out for other threads.
 * One mutex guards that list and the set of names its records point into. The forwarding calls
 * rely on a successful load, which available() reports.
 */
#include "acquisition/Phidget22Wrapper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>
#include <QMutexLocker>

namespace {
// Lets a test or a development set-up use another build of the library
// (a simulated one) in place of the vendor's.
const char* const libraryOverride = "MARVOK_PHIDGET22_LIBRARY";

// Milliseconds between readings, used when the library reports no minimum of its own.
constexpr uint32_t defaultDataInterval = 20;

// Compares what identifies a channel and leaves the name out: a listed record points at the
// wrapper's copy of the text and a freshly read one at the library's, so the pointers would differ
// for the same channel.
bool sameChannel(const PhidgetChannelProperties& a, const PhidgetChannelProperties& b)
{
    return a.channelClass == b.channelClass && a.channelSubclass == b.channelSubclass
        && a.serialNumber == b.serialNumber && a.hubPort == b.hubPort && a.channel == b.channel;
}

void logError(const char* text, int code)
{
    qDebug() << text;
    qDebug().nospace() << "Error: " << code;
}
}

// The empty name matches a child of any name, so the type alone selects the wrapper. Only direct
// children count, so it must be parented to the application object itself. Null before the
// application exists and after it is gone.
Phidget22Wrapper* Phidget22Wrapper::applicationWrapper()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application
        ? application->findChild<Phidget22Wrapper*>(QString(), Qt::FindDirectChildrenOnly)
        : nullptr;
}

Phidget22Wrapper::Phidget22Wrapper()
{
    // After a failed load m_available stays false and m_manager stays null, so the destructor has
    // no manager to delete.
    if (!load()) {
        return;
    }
    m_available = true;
    startManager();
}

bool Phidget22Wrapper::load()
{
    // Never unloaded: the library's threads may call back until the end.
    QLibrary library;
    QStringList names;
    const QString override = qEnvironmentVariable(libraryOverride);
    // An override replaces the usual names instead of joining them: if it can't be loaded, the
    // vendor's library is not tried.
    if (!override.isEmpty()) {
        names << override;
    } else {
        names << QStringLiteral("Phidget22.framework/Phidget22")
              << QStringLiteral("libphidget22.so");
    }
    bool loaded = false;
    for (const QString& name : names) {
        library.setFileName(name);
        if (library.load()) {
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        qDebug() << "Phidget22 not installed";
        return false;
    }

    bool resolved = true;
    // Casts each symbol to the type of the pointer it fills, so the member declarations in the
    // header fix the signatures. After the first missing symbol the remaining calls do nothing,
    // which keeps resolved false and leaves the later pointers null.
    auto resolve = [&](auto& pointer, const char* name) {
        if (resolved) {
            pointer =
                reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(library.resolve(name));
            resolved = pointer != nullptr;
        }
    };
    resolve(m_managerCreate, "PhidgetManager_create");
    resolve(m_managerSetOnAttachHandler, "PhidgetManager_setOnAttachHandler");
    resolve(m_managerSetOnDetachHandler, "PhidgetManager_setOnDetachHandler");
    resolve(m_managerOpen, "PhidgetManager_open");
    resolve(m_managerDelete, "PhidgetManager_delete");
    resolve(m_getChannelName, "Phidget_getChannelName");
    resolve(m_getChannelClass, "Phidget_getChannelClass");
    resolve(m_getChannelSubclass, "Phidget_getChannelSubclass");
    resolve(m_getDeviceSerialNumber, "Phidget_getDeviceSerialNumber");
    resolve(m_getHubPort, "Phidget_getHubPort");
    resolve(m_getChannel, "Phidget_getChannel");
    resolve(m_temperatureSensorCreate, "PhidgetTemperatureSensor_create");
    resolve(m_setChannel, "Phidget_setChannel");
    resolve(m_setDeviceSerialNumber, "Phidget_setDeviceSerialNumber");
    resolve(m_setHubPort, "Phidget_setHubPort");
    resolve(m_setOnTemperatureChangeHandler,
            "PhidgetTemperatureSensor_setOnTemperatureChangeHandler");
    resolve(m_open, "Phidget_open");
    resolve(m_openWaitForAttachment, "Phidget_openWaitForAttachment");
    resolve(m_close, "Phidget_close");
    resolve(m_temperatureSensorDelete, "PhidgetTemperatureSensor_delete");
    resolve(m_setThermocoupleType, "PhidgetTemperatureSensor_setThermocoupleType");
    resolve(m_setRTDType, "PhidgetTemperatureSensor_setRTDType");
    resolve(m_setRTDWireSetup, "PhidgetTemperatureSensor_setRTDWireSetup");
    resolve(m_setOnAttachHandler, "Phidget_setOnAttachHandler");
    resolve(m_getMinDataInterval, "Phidget_getMinDataInterval");
    resolve(m_setDataInterval, "Phidget_setDataInterval");
    if (!resolved) {
        qDebug() << "Symbol resolve error";
        if (!m_getMinDataInterval) {
            qDebug() << "Phidget_getMinDataInterval unresolved";
        }
        return false;
    }
    return true;
}

// Sets both handlers before opening the manager, so that channels reported as soon as it opens
// already reach the list. On an early return the manager stays unopened and the list stays empty,
// but available() remains true; the destructor still deletes the manager.
void Phidget22Wrapper::startManager()
{
    m_managerCreate(&m_manager);
    // The wrapper itself is the context, which the handler casts back to reach the list.
    int code = m_managerSetOnAttachHandler(m_manager, attachHandler, this);
    if (code != 0) {
        logError("Faied to set onAttach handler", code);
        return;
    }
    code = m_managerSetOnDetachHandler(m_manager, detachHandler, this);
    if (code != 0) {
        logError("Failed to set onDetachHandler", code);
        return;
    }
    code = m_managerOpen(m_manager);
    if (code != 0) {
        logError("Open failed", code);
    }
}

Phidget22Wrapper::~Phidget22Wrapper()
{
    // The manager goes before the records are freed, because its callbacks change the same list.
    if (m_manager) {
        m_managerDelete(&m_manager);
    }
    QMutexLocker locker(&m_mutex);
    qDeleteAll(m_channels);
    m_channels.clear();
}

bool Phidget22Wrapper::available() const
{
    return m_available;
}

// The lock is held for the whole copy, since a detach on a library thread may delete a record at
// any time. The copies survive that, but their channelName points into m_names and is valid only
// while the wrapper exists.
QList<PhidgetChannelProperties*> Phidget22Wrapper::getChannelList(int channelClass) const
{
    QList<PhidgetChannelProperties*> copies;
    QMutexLocker locker(&m_mutex);
    for (const PhidgetChannelProperties* properties : m_channels) {
        if (channelClass == -1 || properties->channelClass == channelClass) {
            copies.append(new PhidgetChannelProperties(*properties));
        }
    }
    return copies;
}

// Takes ownership of the record, which must be on the heap: it is deleted on detach or with the
// wrapper.
void Phidget22Wrapper::addChannelToList(PhidgetChannelProperties* properties)
{
    {
        QMutexLocker locker(&m_mutex);
        // Read here, in the attach handler, where the library still
        // guarantees the text; from now on the record points at our copy.
        if (properties->channelName) {
            // A std::set never moves its elements, so the pointer holds however many names follow.
            // For a name already present, insert returns the existing element, so two channels of
            // the same name share one string.
            properties->channelName = m_names.insert(properties->channelName).first->c_str();
        }
        m_channels.append(properties);
    }
    // Emitted after the inner scope has released the mutex. A directly connected slot may call
    // getChannelList, which would deadlock on the non-recursive mutex if it were still held.
    emit channelListChanged();
}

// Uses the argument only for comparison and does not take it over; detachHandler passes the
// address of a local record. An unknown channel causes no signal.
void Phidget22Wrapper::removeChannelFromList(PhidgetChannelProperties* properties)
{
    if (takeMatchingChannel(*properties)) {
        emit channelListChanged();
    }
}

bool Phidget22Wrapper::takeMatchingChannel(const PhidgetChannelProperties& properties)
{
    QMutexLocker locker(&m_mutex);
    for (qsizetype i = 0; i < m_channels.size(); ++i) {
        if (sameChannel(*m_channels.at(i), properties)) {
            // Returning right after the removal means the shifted indexes are never used; a second
            // equal entry would stay.
            delete m_channels.takeAt(i);
            return true;
        }
    }
    return false;
}

bool Phidget22Wrapper::readProperties(void* channel, PhidgetChannelProperties* properties,
                                      int* codeSum)
{
    // Every query runs even after one has failed, so the sum covers all six codes.
    const int codes[] = {
        getChannelName(channel, &properties->channelName),
        getChannelClass(channel, &properties->channelClass),
        getChannelSubclass(channel, &properties->channelSubclass),
        getDeviceSerialNumber(channel, &properties->serialNumber),
        getHubPort(channel, &properties->hubPort),
        getChannel(channel, &properties->channel),
    };
    int sum = 0;
    bool ok = true;
    for (int code : codes) {
        sum += code;
        // Success is tracked apart from the sum, because codes of opposite sign could cancel: 3
        // and -3 add up to 0 and would look like success.
        ok = ok && code == 0;
    }
    *codeSum = sum;
    return ok;
}

// Like the other forwarding calls, needs available() to be true, since the pointer may be null
// otherwise. The text stays the library's; addChannelToList makes the lasting copy.
int Phidget22Wrapper::getChannelName(void* channel, const char** name)
{
    return m_getChannelName(channel, name);
}

int Phidget22Wrapper::getChannelClass(void* channel, int* channelClass)
{
    return m_getChannelClass(channel, channelClass);
}

int Phidget22Wrapper::getChannelSubclass(void* channel, int* subclass)
{
    return m_getChannelSubclass(channel, subclass);
}

int Phidget22Wrapper::getDeviceSerialNumber(void* channel, int* serialNumber)
{
    return m_getDeviceSerialNumber(channel, serialNumber);
}

int Phidget22Wrapper::getHubPort(void* channel, int* hubPort)
{
    return m_getHubPort(channel, hubPort);
}

int Phidget22Wrapper::getChannel(void* channel, int* index)
{
    return m_getChannel(channel, index);
}

// Expects the address of the caller's handle variable, not the handle, although the parameter type
// doesn't show it; the library stores the new handle there.
int Phidget22Wrapper::createTemperatureSensor(void* handleAddress)
{
    qDebug() << "In createTemperatureSensor";
    return m_temperatureSensorCreate(static_cast<void**>(handleAddress));
}

int Phidget22Wrapper::setDeviceSerialNumber(void* sensor, int serialNumber)
{
    return m_setDeviceSerialNumber(sensor, serialNumber);
}

int Phidget22Wrapper::setHubPort(void* sensor, int hubPort)
{
    return m_setHubPort(sensor, hubPort);
}

int Phidget22Wrapper::setChannel(void* sensor, int index)
{
    return m_setChannel(sensor, index);
}

int Phidget22Wrapper::setOnAttachHandler(void* sensor, AttachHandler handler, void* context)
{
    return m_setOnAttachHandler(sensor, handler, context);
}

int Phidget22Wrapper::open(void* sensor)
{
    return m_open(sensor);
}

int Phidget22Wrapper::openWaitForAttachment(void* sensor, int timeout)
{
    // Negative timeouts become 0; converted directly, -1 would turn into 4294967295.
    return m_openWaitForAttachment(sensor, uint32_t(qMax(0, timeout)));
}

int Phidget22Wrapper::close(void* sensor)
{
    return m_close(sensor);
}

// Takes the address of the handle variable, as creation does, whereas close() takes the handle
// itself.
int Phidget22Wrapper::deleteTemperatureSensor(void* handleAddress)
{
    return m_temperatureSensorDelete(static_cast<void**>(handleAddress));
}

int Phidget22Wrapper::setThermocoupleType(void* sensor, int type)
{
    qDebug() << "Setting thermocouple type";
    return m_setThermocoupleType(sensor, type);
}

int Phidget22Wrapper::setRTDType(void* sensor, int type)
{
    return m_setRTDType(sensor, type);
}

int Phidget22Wrapper::setRTDWireSetup(void* sensor, int wiring)
{
    return m_setRTDWireSetup(sensor, wiring);
}

int Phidget22Wrapper::setOnTemperatureChangeHandler(void* sensor, TemperatureChangeHandler handler,
                                                    void* context)
{
    return m_setOnTemperatureChangeHandler(sensor, handler, context);
}

// Asks for the sensor's shortest interval and sets it. Only the second call's code is returned;
// the outcome of the query shows solely in the interval used.
int Phidget22Wrapper::setMinDataInterval(void* sensor)
{
    // The query leaves the value alone when the library has no minimum.
    uint32_t interval = defaultDataInterval;
    m_getMinDataInterval(sensor, &interval);
    return m_setDataInterval(sensor, interval);
}

void attachHandler(void* manager, void* context, void* channel)
{
    Q_UNUSED(manager);
    auto* wrapper = static_cast<Phidget22Wrapper*>(context);
    // On the heap because the list takes it over; only the failure path below deletes it here.
    auto* properties = new PhidgetChannelProperties;
    int codeSum = 0;
    if (!wrapper->readProperties(channel, properties, &codeSum)) {
        logError("Faied to attach handler", codeSum);
        delete properties;
        return;
    }
    wrapper->addChannelToList(properties);
}

void detachHandler(void* manager, void* context, void* channel)
{
    Q_UNUSED(manager);
    auto* wrapper = static_cast<Phidget22Wrapper*>(context);
    // A local record is enough, as it serves only to find the matching entry in the list.
    PhidgetChannelProperties properties;
    int codeSum = 0;
    if (!wrapper->readProperties(channel, &properties, &codeSum)) {
        return;
    }
    wrapper->removeChannelFromList(&properties);
}
