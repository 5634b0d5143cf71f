// The C entry points of the simulated library, with the signatures the
// application resolves. Every call is written to the call log first.

#include "CallLog.h"
#include "SimulatedBus.h"

#include <string>

// C linkage keeps the names unmangled, so they can be looked up by their plain text; default
// visibility exports them even if the library is built with hidden symbols.
#define PHIDGET22SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Codes that the entry points return themselves; 0 is success. A nonzero bus().result() is passed
// on unchanged and may be some other number.
constexpr int invalidArgument = 2;
constexpr int notAttached = 3;
constexpr int timedOut = 4;

SimulatedBus& bus()
{
    return SimulatedBus::instance();
}

// Tells handles apart by reading a HandleKind at the very address passed in, so the kind has to
// sit at the start of both SimManager and SimSensor. Null is simply no match, but a pointer to
// something already deleted must not come here.
bool isKind(const void* handle, HandleKind kind)
{
    return handle && *static_cast<const HandleKind*>(handle) == kind;
}

// Writes "function handle" or "function handle arguments" as one log line. It comes before the
// checks in the entry points, so refused calls appear in the log too.
std::string call(const char* function, const void* handle,
                 const std::string& arguments = std::string())
{
    std::string line = std::string(function) + ' ' + bus().describe(handle);
    if (!arguments.empty()) {
        line += ' ' + arguments;
    }
    logCall(line);
    return function;
}

// Shared by the getters that yield an int. A failure from result() wins over the argument checks,
// a null pointer gives invalidArgument, and a property the bus cannot supply gives notAttached.
int query(const char* function, void* handle, const char* which, int* value)
{
    call(function, handle);
    if (const int failure = bus().result(function)) {
        return failure;
    }
    // The null checks come first so that property() sees only usable pointers; the line below then
    // works out which of the conditions failed.
    if (!handle || !value || !bus().property(handle, which, value)) {
        return handle && value ? notAttached : invalidArgument;
    }
    return 0;
}

// Applies a setting to a sensor under the bus lock.
template<typename Apply>
int setSensor(const char* function, void* handle, const std::string& arguments, Apply apply)
{
    call(function, handle, arguments);
    if (const int failure = bus().result(function)) {
        return failure;
    }
    if (!isKind(handle, HandleKind::Sensor)) {
        return invalidArgument;
    }
    // apply runs with the bus mutex held, and std::mutex is not recursive, so apply may set fields
    // of the sensor but must not lock the bus again.
    std::lock_guard<std::mutex> lock(bus().mutex);
    apply(*static_cast<SimSensor*>(handle));
    return 0;
}
}

PHIDGET22SIM_EXPORT int PhidgetManager_create(void** manager)
{
    call("PhidgetManager_create", nullptr);
    if (!manager) {
        return invalidArgument;
    }
    *manager = new SimManager;
    // The handle has been stored by now whatever this code is, so the caller has a manager to
    // delete even after a nonzero result.
    return bus().result("PhidgetManager_create");
}

PHIDGET22SIM_EXPORT int PhidgetManager_setOnAttachHandler(void* manager, ManagerHandler handler,
                                                          void* context)
{
    call("PhidgetManager_setOnAttachHandler", manager);
    if (const int failure = bus().result("PhidgetManager_setOnAttachHandler")) {
        return failure;
    }
    if (!isKind(manager, HandleKind::Manager)) {
        return invalidArgument;
    }
    // Handler and context change under one lock, so other code holding the mutex never sees a new
    // handler paired with an old context.
    std::lock_guard<std::mutex> lock(bus().mutex);
    static_cast<SimManager*>(manager)->onAttach = handler;
    static_cast<SimManager*>(manager)->attachContext = context;
    return 0;
}

PHIDGET22SIM_EXPORT int PhidgetManager_setOnDetachHandler(void* manager, ManagerHandler handler,
                                                          void* context)
{
    call("PhidgetManager_setOnDetachHandler", manager);
    if (const int failure = bus().result("PhidgetManager_setOnDetachHandler")) {
        return failure;
    }
    if (!isKind(manager, HandleKind::Manager)) {
        return invalidArgument;
    }
    std::lock_guard<std::mutex> lock(bus().mutex);
    static_cast<SimManager*>(manager)->onDetach = handler;
    static_cast<SimManager*>(manager)->detachContext = context;
    return 0;
}

PHIDGET22SIM_EXPORT int PhidgetManager_open(void* manager)
{
    call("PhidgetManager_open", manager);
    if (const int failure = bus().result("PhidgetManager_open")) {
        return failure;
    }
    if (!isKind(manager, HandleKind::Manager)) {
        return invalidArgument;
    }
    bus().openManager(static_cast<SimManager*>(manager));
    return 0;
}

PHIDGET22SIM_EXPORT int PhidgetManager_delete(void** manager)
{
    // Logged while the handle is still alive, since describing it after the delete would read
    // freed memory.
    call("PhidgetManager_delete", manager ? *manager : nullptr);
    if (!manager || !isKind(*manager, HandleKind::Manager)) {
        return invalidArgument;
    }
    auto* simulated = static_cast<SimManager*>(*manager);
    // Closed before it is freed, because PhidgetManager_open() has handed this pointer to the bus.
    // result() is not asked here, so a valid manager is always deleted.
    bus().closeManager(simulated);
    delete simulated;
    *manager = nullptr;
    return 0;
}

PHIDGET22SIM_EXPORT int Phidget_getChannelName(void* handle, const char** name)
{
    call("Phidget_getChannelName", handle);
    if (const int failure = bus().result("Phidget_getChannelName")) {
        return failure;
    }
    // property() wants a place for an int even when a name is asked for; the text comes back
    // through name instead, which is why query() does not fit.
    int unused = 0;
    if (!handle || !name) {
        return invalidArgument;
    }
    return bus().property(handle, "name", &unused, name) ? 0 : notAttached;
}

PHIDGET22SIM_EXPORT int Phidget_getChannelClass(void* handle, int* channelClass)
{
    return query("Phidget_getChannelClass", handle, "class", channelClass);
}

PHIDGET22SIM_EXPORT int Phidget_getChannelSubclass(void* handle, int* subclass)
{
    return query("Phidget_getChannelSubclass", handle, "subclass", subclass);
}

PHIDGET22SIM_EXPORT int Phidget_getDeviceSerialNumber(void* handle, int32_t* serialNumber)
{
    return query("Phidget_getDeviceSerialNumber", handle, "serial", serialNumber);
}

PHIDGET22SIM_EXPORT int Phidget_getHubPort(void* handle, int* hubPort)
{
    return query("Phidget_getHubPort", handle, "hubPort", hubPort);
}

#ifndef PHIDGET22SIM_WITHOUT_GET_CHANNEL
// Building with PHIDGET22SIM_WITHOUT_GET_CHANNEL leaves this symbol out, so looking it up by name
// fails and a caller can be tried against a library that lacks it.
PHIDGET22SIM_EXPORT int Phidget_getChannel(void* handle, int* channel)
{
    return query("Phidget_getChannel", handle, "channel", channel);
}
#endif

PHIDGET22SIM_EXPORT int PhidgetTemperatureSensor_create(void** sensor)
{
    if (!sensor) {
        call("PhidgetTemperatureSensor_create", nullptr);
        return invalidArgument;
    }
    auto* simulated = new SimSensor;
    // The id is set before the call is logged, so that the log line describes a finished sensor.
    simulated->id = bus().nextSensorId();
    *sensor = simulated;
    call("PhidgetTemperatureSensor_create", simulated);
    return bus().result("PhidgetTemperatureSensor_create");
}

PHIDGET22SIM_EXPORT int Phidget_setChannel(void* sensor, int channel)
{
    return setSensor("Phidget_setChannel", sensor, std::to_string(channel),
                     [=](SimSensor& s) { s.channel = channel; });
}

PHIDGET22SIM_EXPORT int Phidget_setDeviceSerialNumber(void* sensor, int32_t serialNumber)
{
    return setSensor("Phidget_setDeviceSerialNumber", sensor, std::to_string(serialNumber),
                     [=](SimSensor& s) { s.serial = serialNumber; });
}

PHIDGET22SIM_EXPORT int Phidget_setHubPort(void* sensor, int hubPort)
{
    return setSensor("Phidget_setHubPort", sensor, std::to_string(hubPort),
                     [=](SimSensor& s) { s.hubPort = hubPort; });
}

PHIDGET22SIM_EXPORT int
PhidgetTemperatureSensor_setOnTemperatureChangeHandler(void* sensor, TemperatureHandler handler,
                                                       void* context)
{
    return setSensor("PhidgetTemperatureSensor_setOnTemperatureChangeHandler", sensor,
                     std::string(), [=](SimSensor& s) {
                         s.onTemperature = handler;
                         s.temperatureContext = context;
                     });
}

// Returns as soon as the bus has been told; 0 does not mean that the sensor is attached.
PHIDGET22SIM_EXPORT int Phidget_open(void* sensor)
{
    call("Phidget_open", sensor);
    if (const int failure = bus().result("Phidget_open")) {
        return failure;
    }
    if (!isKind(sensor, HandleKind::Sensor)) {
        return invalidArgument;
    }
    bus().openSensor(static_cast<SimSensor*>(sensor));
    return 0;
}

PHIDGET22SIM_EXPORT int Phidget_openWaitForAttachment(void* sensor, uint32_t timeout)
{
    call("Phidget_openWaitForAttachment", sensor, std::to_string(timeout));
    if (const int failure = bus().result("Phidget_openWaitForAttachment")) {
        return failure;
    }
    if (!isKind(sensor, HandleKind::Sensor)) {
        return invalidArgument;
    }
    auto* simulated = static_cast<SimSensor*>(sensor);
    // Opened before the mutex is taken. A sensor that is attached by the time the wait begins
    // returns at once, since wait_for() tests the condition before sleeping.
    bus().openSensor(simulated);
    std::unique_lock<std::mutex> lock(bus().mutex);
    const bool attached =
        bus().changed.wait_for(lock, std::chrono::milliseconds(timeout),
                               [simulated] { return simulated->attachedTo != nullptr; });
    // After a timeout the sensor is still open on the bus, so the caller has to close or delete it
    // all the same.
    return attached ? 0 : timedOut;
}

PHIDGET22SIM_EXPORT int Phidget_close(void* sensor)
{
    call("Phidget_close", sensor);
    if (!isKind(sensor, HandleKind::Sensor)) {
        return invalidArgument;
    }
    bus().closeSensor(static_cast<SimSensor*>(sensor));
    // Asked only after the closing, so a failure code here still leaves the sensor closed.
    return bus().result("Phidget_close");
}

PHIDGET22SIM_EXPORT int PhidgetTemperatureSensor_delete(void** sensor)
{
    call("PhidgetTemperatureSensor_delete", sensor ? *sensor : nullptr);
    if (!sensor || !isKind(*sensor, HandleKind::Sensor)) {
        return invalidArgument;
    }
    auto* simulated = static_cast<SimSensor*>(*sensor);
    // Also covers a sensor that was never closed by the caller: the bus is told before the memory
    // goes.
    bus().closeSensor(simulated);
    delete simulated;
    *sensor = nullptr;
    return 0;
}

// The type is logged and the handle checked, but nothing is stored, so the choice can be seen in
// the call log only. The two RTD setters below work the same way.
PHIDGET22SIM_EXPORT int PhidgetTemperatureSensor_setThermocoupleType(void* sensor, int type)
{
    return setSensor("PhidgetTemperatureSensor_setThermocoupleType", sensor, std::to_string(type),
                     [](SimSensor&) {});
}

PHIDGET22SIM_EXPORT int PhidgetTemperatureSensor_setRTDType(void* sensor, int type)
{
    return setSensor("PhidgetTemperatureSensor_setRTDType", sensor, std::to_string(type),
                     [](SimSensor&) {});
}

PHIDGET22SIM_EXPORT int PhidgetTemperatureSensor_setRTDWireSetup(void* sensor, int wiring)
{
    return setSensor("PhidgetTemperatureSensor_setRTDWireSetup", sensor, std::to_string(wiring),
                     [](SimSensor&) {});
}

PHIDGET22SIM_EXPORT int Phidget_setOnAttachHandler(void* sensor, AttachHandler handler,
                                                   void* context)
{
    return setSensor("Phidget_setOnAttachHandler", sensor, std::string(), [=](SimSensor& s) {
        s.onAttach = handler;
        s.attachContext = context;
    });
}

PHIDGET22SIM_EXPORT int Phidget_getMinDataInterval(void* sensor, uint32_t* interval)
{
    // query() writes an int, while the caller's variable is unsigned; the local takes the value,
    // and it is passed on only when the code is 0.
    int value = 0;
    const int code = query("Phidget_getMinDataInterval", sensor, "minInterval", &value);
    if (code == 0) {
        *interval = uint32_t(value);
    }
    return code;
}

#ifndef PHIDGET22SIM_WITHOUT_SET_DATA_INTERVAL
// Left out when PHIDGET22SIM_WITHOUT_SET_DATA_INTERVAL is defined. The interval is stored as
// given, without comparing it to the minimum that Phidget_getMinDataInterval() reports.
PHIDGET22SIM_EXPORT int Phidget_setDataInterval(void* sensor, uint32_t interval)
{
    return setSensor("Phidget_setDataInterval", sensor, std::to_string(interval),
                     [=](SimSensor& s) { s.dataInterval = interval; });
}
#endif
