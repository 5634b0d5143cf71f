#ifndef PHIDGET22WRAPPER_H
#define PHIDGET22WRAPPER_H

#include "acquisition/PhidgetChannelProperties.h"

#include <QList>
#include <QMutex>
#include <QObject>

#include <cstdint>
#include <set>
#include <string>

// The application's one binding to the Phidget22 library. The library is
// loaded at run time, so the program runs without it; the wrapper also runs
// the library's channel manager and keeps the list of attached channels,
// which the manager's callbacks change on the library's threads.
class Phidget22Wrapper : public QObject
{
    Q_OBJECT

public:
    using AttachHandler = void (*)(void* handle, void* context);
    using TemperatureChangeHandler = void (*)(void* sensor, void* context, double celsius);
    using ManagerHandler = void (*)(void* manager, void* context, void* channel);

    Phidget22Wrapper();
    ~Phidget22Wrapper() override;

    // The application's one binding, which the application object keeps as
    // its child; null when it has none.
    static Phidget22Wrapper* applicationWrapper();

    bool available() const;

    // New copies, owned by the caller, of the attached channels of the
    // class (every class for -1), in attach order.
    QList<PhidgetChannelProperties*> getChannelList(int channelClass) const;
    void addChannelToList(PhidgetChannelProperties* properties);
    void removeChannelFromList(PhidgetChannelProperties* properties);

    int getChannelName(void* channel, const char** name);
    int getChannelClass(void* channel, int* channelClass);
    int getChannelSubclass(void* channel, int* subclass);
    int getDeviceSerialNumber(void* channel, int* serialNumber);
    int getHubPort(void* channel, int* hubPort);
    int getChannel(void* channel, int* index);

    int createTemperatureSensor(void* handleAddress);
    int setDeviceSerialNumber(void* sensor, int serialNumber);
    int setHubPort(void* sensor, int hubPort);
    int setChannel(void* sensor, int index);
    int setOnAttachHandler(void* sensor, AttachHandler handler, void* context);
    int open(void* sensor);
    int openWaitForAttachment(void* sensor, int timeout);
    int close(void* sensor);
    int deleteTemperatureSensor(void* handleAddress);
    int setThermocoupleType(void* sensor, int type);
    int setRTDType(void* sensor, int type);
    int setRTDWireSetup(void* sensor, int wiring);
    int setOnTemperatureChangeHandler(void* sensor, TemperatureChangeHandler handler,
                                      void* context);
    int setMinDataInterval(void* sensor);

    // Reads the six properties of a channel; false when any query fails,
    // with the sum of the return codes in codeSum.
    bool readProperties(void* channel, PhidgetChannelProperties* properties, int* codeSum);
    // Removes the first entry equal to the given one and reports whether
    // there was one; does not emit.
    bool takeMatchingChannel(const PhidgetChannelProperties& properties);

signals:
    void channelListChanged();

private:
    bool load();
    void startManager();

    bool m_available = false;

    int (*m_managerCreate)(void** manager) = nullptr;
    int (*m_managerSetOnAttachHandler)(void* manager, ManagerHandler handler,
                                       void* context) = nullptr;
    int (*m_managerSetOnDetachHandler)(void* manager, ManagerHandler handler,
                                       void* context) = nullptr;
    int (*m_managerOpen)(void* manager) = nullptr;
    int (*m_managerDelete)(void** manager) = nullptr;
    int (*m_getChannelName)(void* channel, const char** name) = nullptr;
    int (*m_getChannelClass)(void* channel, int* channelClass) = nullptr;
    int (*m_getChannelSubclass)(void* channel, int* subclass) = nullptr;
    int (*m_getDeviceSerialNumber)(void* channel, int32_t* serialNumber) = nullptr;
    int (*m_getHubPort)(void* channel, int* hubPort) = nullptr;
    int (*m_getChannel)(void* channel, int* index) = nullptr;
    int (*m_temperatureSensorCreate)(void** sensor) = nullptr;
    int (*m_setChannel)(void* sensor, int index) = nullptr;
    int (*m_setDeviceSerialNumber)(void* sensor, int32_t serialNumber) = nullptr;
    int (*m_setHubPort)(void* sensor, int hubPort) = nullptr;
    int (*m_setOnTemperatureChangeHandler)(void* sensor, TemperatureChangeHandler handler,
                                           void* context) = nullptr;
    int (*m_open)(void* sensor) = nullptr;
    int (*m_openWaitForAttachment)(void* sensor, uint32_t timeout) = nullptr;
    int (*m_close)(void* sensor) = nullptr;
    int (*m_temperatureSensorDelete)(void** sensor) = nullptr;
    int (*m_setThermocoupleType)(void* sensor, int type) = nullptr;
    int (*m_setRTDType)(void* sensor, int type) = nullptr;
    int (*m_setRTDWireSetup)(void* sensor, int wiring) = nullptr;
    int (*m_setOnAttachHandler)(void* sensor, AttachHandler handler, void* context) = nullptr;
    int (*m_getMinDataInterval)(void* sensor, uint32_t* interval) = nullptr;
    int (*m_setDataInterval)(void* sensor, uint32_t interval) = nullptr;

    QList<PhidgetChannelProperties*> m_channels;
    void* m_manager = nullptr;
    mutable QMutex m_mutex;
    // Every channel name seen, kept for the whole run: the library's own
    // text may be gone once its channel detaches, while a copy of the
    // record handed out before still points at the name. Few distinct
    // names ever turn up, so this stays small. Guarded by m_mutex.
    std::set<std::string> m_names;
};

// The manager's callbacks, called on the library's threads with the wrapper
// as context.
void attachHandler(void* manager, void* context, void* channel);
void detachHandler(void* manager, void* context, void* channel);

#endif
