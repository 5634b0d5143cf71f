#ifndef SIMULATEDBUS_H
#define SIMULATEDBUS_H

#include "Scenario.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

using ManagerHandler = void (*)(void* manager, void* context, void* channel);
using AttachHandler = void (*)(void* handle, void* context);
using TemperatureHandler = void (*)(void* sensor, void* context, double celsius);

// Every handle the library hands out starts with its kind, so that the
// shared Phidget_ queries can tell a channel from a sensor.
enum class HandleKind { Channel = 0x5048, Manager, Sensor };

struct SimChannel
{
    HandleKind kind = HandleKind::Channel;
    ChannelSpec spec;
    bool attached = false;
    bool claimed = false; // opened by a sensor
    Clock::time_point attachedAt;
};

struct SimManager
{
    HandleKind kind = HandleKind::Manager;
    ManagerHandler onAttach = nullptr;
    void* attachContext = nullptr;
    ManagerHandler onDetach = nullptr;
    void* detachContext = nullptr;
    bool open = false;
    bool stopping = false;
    std::deque<std::pair<bool, SimChannel*>> pending; // attached?, channel
    std::thread thread;
};

struct SimSensor
{
    HandleKind kind = HandleKind::Sensor;
    int id = 0;
    int serial = -1; // -1: any
    int hubPort = -1;
    int channel = -1;
    AttachHandler onAttach = nullptr;
    void* attachContext = nullptr;
    TemperatureHandler onTemperature = nullptr;
    void* temperatureContext = nullptr;
    uint32_t dataInterval = 250;
    bool opened = false;
    bool closing = false;
    SimChannel* attachedTo = nullptr;
    std::thread thread;
};

// The simulated hardware: the channels that the scenario plugs in and pulls
// out over time, the managers that watch them and the sensors that read
// them. One per process; every member is guarded by mutex.
class SimulatedBus
{
public:
    static SimulatedBus& instance();

    std::mutex mutex;
    std::condition_variable changed;
    Scenario scenario; // read again whenever the hardware starts afresh

    // The code a function returns: the scenario's failure, or success.
    int result(const std::string& function);
    std::string describe(const void* handle);

    void openManager(SimManager* manager);
    void closeManager(SimManager* manager);
    void openSensor(SimSensor* sensor);
    void closeSensor(SimSensor* sensor);
    int nextSensorId();
    // The properties a handle reports; false when it has none (a sensor
    // that is not attached and was not told) or the scenario fails it.
    bool property(void* handle, const std::string& which, int* value, const char** name = nullptr);

private:
    SimulatedBus();
    ~SimulatedBus();

    void startTimeline(std::unique_lock<std::mutex>& lock);
    void stopTimeline();
    void resetWhenIdle();
    void loadScenarioOnce();
    void runTimeline(Clock::time_point start, std::size_t first);
    void apply(const ScenarioEvent& event);
    void setAttached(SimChannel* channel, bool attached);
    SimChannel* findChannel(int serial, int hubPort, int channel);
    void runManager(SimManager* manager);
    void runSensor(SimSensor* sensor);
    SimChannel* matchingChannel(const SimSensor* sensor);

    std::vector<std::unique_ptr<SimChannel>> m_channels;
    std::vector<std::unique_ptr<SimChannel>> m_retired;
    int m_openSensors = 0;
    bool m_scenarioLoaded = false;
    std::vector<SimManager*> m_managers;
    std::vector<SimSensor*> m_sensors; // open ones
    std::thread m_timeline;
    bool m_timelineStarted = false;
    bool m_ending = false;
    int m_sensorIds = 0;
};

#endif
