/*
 * Plays the scenario's hardware on a timeline thread and passes what happens to one thread per
 * open manager and per open sensor. The first open starts the timeline; its events change the
 * channels, queue news for managers and wake sensors, which claim a matching channel and report
 * temperatures at their interval. All threads share one mutex and one condition variable, so each
 * wait checks its own predicate. Handlers run with the mutex released, which lets them call back
 * into the bus. Once no manager and no sensor is open, the state is reset and the next open starts
 * over.
 */
#include "SimulatedBus.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {
// Updates a known channel from a later attach line, touching only what the line gave. Serial, hub
// port and channel number are not copied, since they are how the channel was found.
void copyGivenKeys(ChannelSpec& target, const ScenarioEvent& event)
{
    const ChannelSpec& given = event.channel;
    for (const std::string& key : event.keys) {
        if (key == "class") {
            target.channelClass = given.channelClass;
        } else if (key == "subclass") {
            target.subclass = given.subclass;
        } else if (key == "celsius" || key == "ramp") {
            // A fixed value and a ramp replace each other as a whole: with all four fields copied,
            // nothing of the earlier temperature lingers beside the new one.
            target.celsius = given.celsius;
            target.ramp = given.ramp;
            target.rampTo = given.rampTo;
            target.rampSeconds = given.rampSeconds;
        } else if (key == "minInterval") {
            target.minInterval = given.minInterval;
        } else if (key == "badQuery") {
            target.badQuery = given.badQuery;
        } else if (key == "name") {
            target.name = given.name;
        }
    }
}

// A ramp is linear from the moment of attaching and then holds its end value. From 20 to 200 in 60
// seconds, the reading is 65 after 15 seconds (a share of 0.25) and stays 200 from 60 seconds on.
// Call with the mutex held, as the timeline may change the spec.
double temperature(const SimChannel& channel, Clock::time_point now)
{
    const ChannelSpec& spec = channel.spec;
    if (!spec.ramp) {
        return spec.celsius;
    }
    const double seconds = std::chrono::duration<double>(now - channel.attachedAt).count();
    const double share = std::min(1.0, seconds / spec.rampSeconds);
    return spec.celsius + (spec.rampTo - spec.celsius) * share;
}
}

SimulatedBus& SimulatedBus::instance()
{
    static SimulatedBus bus;
    return bus;
}

SimulatedBus::SimulatedBus() = default;

SimulatedBus::~SimulatedBus()
{
    // exit() destroys the bus while managers and sensors that were never
    // closed still have threads waiting on its condition variable, and
    // destroying it under them blocks for good: they end first.
    std::vector<std::thread> threads;
    {
        // The thread objects are moved out under the lock but joined after it is released, because
        // each thread must take the mutex again before it can see its flag and end.
        std::lock_guard<std::mutex> lock(mutex);
        m_ending = true;
        for (SimManager* manager : m_managers) {
            manager->stopping = true;
            threads.push_back(std::move(manager->thread));
        }
        for (SimSensor* sensor : m_sensors) {
            sensor->closing = true;
            threads.push_back(std::move(sensor->thread));
        }
    }
    changed.notify_all();
    for (std::thread& thread : threads) {
        // The exit may have been called from a handler, which runs on one of these threads. A
        // thread cannot join itself, so that one is detached.
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) {
            thread.join();
        } else if (thread.joinable()) {
            thread.detach();
        }
    }
    stopTimeline();
}

// Ends the timeline thread and waits for it. The caller must not hold the mutex: the thread needs
// it to notice m_ending. Calling this again, or before a timeline was started, does no harm, as
// there is then nothing to join.
void SimulatedBus::stopTimeline()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        m_ending = true;
    }
    changed.notify_all();
    if (m_timeline.joinable()) {
        m_timeline.join();
    }
}

// Each close ends here, even one of a handle that was not open. It does nothing while a manager is
// listed or a sensor counts as open. The mutex must not be held on entry.
void SimulatedBus::resetWhenIdle()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!m_managers.empty() || m_openSensors > 0) {
            return;
        }
    }
    stopTimeline();
    // With nothing open any more the hardware goes away, so that the next
    // open plays the (possibly new) scenario from its start. Handles stay
    // valid: whoever still holds one may query it.
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& channel : m_channels) {
        channel->attached = false;
        channel->claimed = false;
        // Ownership moves to m_retired, so the channel's address stays the same while findChannel
        // and matchingChannel no longer see it.
        m_retired.push_back(std::move(channel));
    }
    m_channels.clear();
    m_timelineStarted = false;
    m_scenarioLoaded = false;
    m_sensorIds = 0;
    // Cleared last, after the old timeline has been joined; left set, it would end the next
    // timeline at its first wait.
    m_ending = false;
}

// Call with the mutex held. A query of result() before the first open already loads the scenario,
// and startTimeline then uses that same one.
void SimulatedBus::loadScenarioOnce()
{
    if (!m_scenarioLoaded) {
        scenario = loadScenario();
        m_scenarioLoaded = true;
    }
}

int SimulatedBus::result(const std::string& function)
{
    std::lock_guard<std::mutex> lock(mutex);
    loadScenarioOnce();
    const auto failure = scenario.failures.find(function);
    return failure == scenario.failures.end() ? 0 : failure->second;
}

std::string SimulatedBus::describe(const void* handle)
{
    if (!handle) {
        return "null";
    }
    std::ostringstream text;
    // The kind is the first member of every handle struct, so it can be read before the handle's
    // real type is known.
    switch (*static_cast<const HandleKind*>(handle)) {
    case HandleKind::Channel: {
        const ChannelSpec& spec = static_cast<const SimChannel*>(handle)->spec;
        text << "channel:" << spec.serial << '/' << spec.hubPort << '/' << spec.channel;
        break;
    }
    case HandleKind::Manager:
        text << "manager";
        break;
    case HandleKind::Sensor:
        text << "sensor" << static_cast<const SimSensor*>(handle)->id;
        break;
    default:
        text << "unknown";
    }
    return text.str();
}

// Ids start at 1 and start there again after a reset.
int SimulatedBus::nextSensorId()
{
    std::lock_guard<std::mutex> lock(mutex);
    return ++m_sensorIds;
}

bool SimulatedBus::property(void* handle, const std::string& which, int* value, const char** name)
{
    std::lock_guard<std::mutex> lock(mutex);
    const HandleKind kind = *static_cast<HandleKind*>(handle);
    const SimChannel* channel = nullptr;
    if (kind == HandleKind::Channel) {
        channel = static_cast<SimChannel*>(handle);
        // The scenario can fail one chosen query of a channel; this applies when the channel's own
        // handle is asked, not when a sensor attached to it is.
        if (channel->spec.badQuery == which) {
            return false;
        }
    } else if (kind == HandleKind::Sensor) {
        const auto* sensor = static_cast<SimSensor*>(handle);
        channel = sensor->attachedTo;
        // A sensor without a channel can only repeat the address it was told. Told serial 5 and
        // nothing else, it answers 5 for "serial" but fails for "hubPort" (still -1) and for
        // "name". Once attached, the channel's values are reported instead.
        const int told = which == "serial" ? sensor->serial
            : which == "hubPort"           ? sensor->hubPort
            : which == "channel"           ? sensor->channel
                                           : -1;
        if (!channel && told >= 0) {
            *value = told;
            return true;
        }
    }
    if (!channel) {
        return false;
    }
    const ChannelSpec& spec = channel->spec;
    if (which == "name") {
        *name = spec.name.c_str();
    } else if (which == "class") {
        *value = spec.channelClass;
    } else if (which == "subclass") {
        *value = spec.subclass;
    } else if (which == "serial") {
        *value = spec.serial;
    } else if (which == "hubPort") {
        *value = spec.hubPort;
    } else if (which == "channel") {
        *value = spec.channel;
    } else if (which == "minInterval") {
        if (spec.minInterval < 0) {
            return false;
        }
        *value = spec.minInterval;
    } else {
        return false;
    }
    return true;
}

// Takes the caller's held lock, releases it while the first events are applied, and returns with
// it held again. State the caller read before the call may have changed by then.
void SimulatedBus::startTimeline(std::unique_lock<std::mutex>& lock)
{
    if (m_timelineStarted) {
        return;
    }
    // Set before the lock is released, so that a second open arriving meanwhile does not start
    // another timeline.
    m_timelineStarted = true;
    loadScenarioOnce();
    const Clock::time_point start = Clock::now();
    // apply() locks the mutex itself, and it is not recursive.
    lock.unlock();
    // Channels due at once were plugged in before the program started:
    // they are there by the time open returns.
    std::size_t first = 0;
    for (; first < scenario.events.size() && scenario.events[first].at <= 0
         && scenario.events[first].kind != ScenarioEvent::Kind::Await;
         ++first) {
        apply(scenario.events[first]);
    }
    // The thread goes on where the loop stopped: with events at 0, 0 and 100 ms, the first two are
    // already applied and first is 2.
    m_timeline = std::thread([this, start, first] { runTimeline(start, first); });
    lock.lock();
}

void SimulatedBus::runTimeline(Clock::time_point start, std::size_t first)
{
    // The events are read here without the mutex. That holds because resetWhenIdle joins this
    // thread before it lets the scenario be loaded again.
    for (std::size_t i = first; i < scenario.events.size(); ++i) {
        const ScenarioEvent& event = scenario.events[i];
        std::unique_lock<std::mutex> lock(mutex);
        // A true result means the bus is ending; false means the event's time has come. An event
        // whose time has already passed is applied without delay.
        if (changed.wait_until(lock, start + std::chrono::milliseconds(event.at),
                               [this] { return m_ending; })) {
            return;
        }
        if (event.kind == ScenarioEvent::Kind::Await) {
            // Nothing signals a file's appearance here; a short poll is
            // quick enough for a test waiting on the events behind it.
            while (!std::ifstream(event.path).good()) {
                if (changed.wait_for(lock, std::chrono::milliseconds(5),
                                     [this] { return m_ending; })) {
                    return;
                }
            }
            // Shifts the time base so that the await's own time is now. With an await at 200 and
            // an attach at 500, the attach follows 300 ms after the file was seen, however long
            // that took.
            start = Clock::now() - std::chrono::milliseconds(event.at);
            continue;
        }
        lock.unlock();
        apply(event);
    }
}

// Call with the mutex held. Detached channels are found too, which is how a channel that attaches
// again keeps its handle and its earlier values.
SimChannel* SimulatedBus::findChannel(int serial, int hubPort, int channel)
{
    for (const auto& known : m_channels) {
        if (known->spec.serial == serial && known->spec.hubPort == hubPort
            && known->spec.channel == channel) {
            return known.get();
        }
    }
    return nullptr;
}

void SimulatedBus::apply(const ScenarioEvent& event)
{
    if (event.kind == ScenarioEvent::Kind::Churn) {
        std::vector<SimChannel*> churned;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (int i = 0; i < event.count; ++i) {
                auto channel = std::make_unique<SimChannel>();
                // The list grows with each channel added, so the serials differ: with two channels
                // known, three churned ones get 900002, 900003 and 900004.
                channel->spec.serial = 900000 + int(m_channels.size());
                channel->spec.name = "Churning Input";
                churned.push_back(channel.get());
                m_channels.push_back(std::move(channel));
            }
        }
        for (int cycle = 0; cycle < event.cycles; ++cycle) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Checked once per cycle so that a long churn does not hold up stopTimeline, which
                // waits for this thread.
                if (m_ending) {
                    return;
                }
            }
            for (SimChannel* channel : churned) {
                setAttached(channel, true);
            }
            for (SimChannel* channel : churned) {
                setAttached(channel, false);
            }
        }
        return;
    }
    SimChannel* channel = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const ChannelSpec& spec = event.channel;
        channel = findChannel(spec.serial, spec.hubPort, spec.channel);
        if (!channel && event.kind == ScenarioEvent::Kind::Attach) {
            m_channels.push_back(std::make_unique<SimChannel>());
            channel = m_channels.back().get();
            channel->spec = spec;
        } else if (channel && event.kind == ScenarioEvent::Kind::Attach) {
            // The values are in place before setAttached announces the channel, so an attach
            // handler that queries it sees the new ones. If it is attached already, they change
            // without any event.
            copyGivenKeys(channel->spec, event);
        }
    }
    // Still null when a detach names a channel that was never attached; such a line has no effect.
    if (channel) {
        setAttached(channel, event.kind == ScenarioEvent::Kind::Attach);
    }
}

void SimulatedBus::setAttached(SimChannel* channel, bool attached)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Repeating the present state raises no event and leaves attachedAt alone, so a second
        // attach does not restart a running ramp.
        if (channel->attached == attached) {
            return;
        }
        channel->attached = attached;
        channel->attachedAt = Clock::now();
        for (SimManager* manager : m_managers) {
            manager->pending.emplace_back(attached, channel);
        }
    }
    changed.notify_all();
}

void SimulatedBus::openManager(SimManager* manager)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (manager->open) {
        return;
    }
    manager->open = true;
    manager->stopping = false;
    // Channels already present are queued as attach events. This and the listing in m_managers
    // happen under one lock, so a channel attaching at the same time is reported once, neither
    // missed nor doubled.
    for (const auto& channel : m_channels) {
        if (channel->attached) {
            manager->pending.emplace_back(true, channel.get());
        }
    }
    m_managers.push_back(manager);
    manager->thread = std::thread([this, manager] { runManager(manager); });
    startTimeline(lock);
}

void SimulatedBus::closeManager(SimManager* manager)
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!manager->open) {
            // resetWhenIdle locks the mutex itself, so it has to be free first.
            lock.unlock();
            resetWhenIdle();
            return;
        }
        manager->stopping = true;
        // Off the list first, so that setAttached queues nothing more for this manager.
        m_managers.erase(std::remove(m_managers.begin(), m_managers.end(), manager),
                         m_managers.end());
    }
    changed.notify_all();
    // A handler may close its own manager; it then runs on the very thread to be ended, which
    // cannot join itself.
    if (manager->thread.joinable() && manager->thread.get_id() != std::this_thread::get_id()) {
        manager->thread.join();
    } else if (manager->thread.joinable()) {
        manager->thread.detach();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        manager->open = false;
        // Events not yet delivered are dropped, so a later open begins with the channels attached
        // at that time.
        manager->pending.clear();
    }
    resetWhenIdle();
}

void SimulatedBus::runManager(SimManager* manager)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        changed.wait(lock, [manager] { return manager->stopping || !manager->pending.empty(); });
        // Stopping goes before pending events, so a close does not wait for the rest of the queue
        // to be delivered.
        if (manager->stopping) {
            return;
        }
        // The pair is copied, not referenced, because the next line removes it from the queue.
        const auto [attached, channel] = manager->pending.front();
        manager->pending.pop_front();
        const ManagerHandler handler = attached ? manager->onAttach : manager->onDetach;
        void* context = attached ? manager->attachContext : manager->detachContext;
        lock.unlock();
        if (handler) {
            handler(manager, context, channel);
        }
        lock.lock();
    }
}

// Returns the first free channel in the order they were added, or null. A negative number in the
// sensor matches anything: told only hub port 2, it takes the first attached, unclaimed channel
// there. Call with the mutex held, and claim the result before releasing it, or two sensors could
// get the same one.
SimChannel* SimulatedBus::matchingChannel(const SimSensor* sensor)
{
    for (const auto& channel : m_channels) {
        const ChannelSpec& spec = channel->spec;
        if (channel->attached && !channel->claimed && spec.channelClass == 28
            && (sensor->serial < 0 || sensor->serial == spec.serial)
            && (sensor->hubPort < 0 || sensor->hubPort == spec.hubPort)
            && (sensor->channel < 0 || sensor->channel == spec.channel)) {
            return channel.get();
        }
    }
    return nullptr;
}

void SimulatedBus::openSensor(SimSensor* sensor)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (sensor->opened) {
        return;
    }
    sensor->opened = true;
    sensor->closing = false;
    ++m_openSensors;
    m_sensors.push_back(sensor);
    sensor->thread = std::thread([this, sensor] { runSensor(sensor); });
    startTimeline(lock);
}

void SimulatedBus::closeSensor(SimSensor* sensor)
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!sensor->opened) {
            lock.unlock();
            resetWhenIdle();
            return;
        }
        sensor->closing = true;
        // The sensor leaves the list now but still counts in m_openSensors until its thread has
        // been dealt with, which keeps the hardware from being reset under it.
        m_sensors.erase(std::remove(m_sensors.begin(), m_sensors.end(), sensor), m_sensors.end());
    }
    changed.notify_all();
    if (sensor->thread.get_id() != std::this_thread::get_id()) {
        sensor->thread.join();
    } else {
        sensor->thread.detach();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        sensor->opened = false;
        --m_openSensors;
    }
    resetWhenIdle();
}

// The outer loop runs once per attachment: it claims a channel, reports readings until the channel
// detaches or the sensor closes, then gives it back and looks for a match again, which may be
// another channel.
void SimulatedBus::runSensor(SimSensor* sensor)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!sensor->closing) {
        SimChannel* channel = nullptr;
        // The search is repeated at every wake-up, and the channel it finds is left in the
        // captured variable for the code below.
        changed.wait(lock, [&] {
            channel = matchingChannel(sensor);
            return sensor->closing || channel;
        });
        if (sensor->closing) {
            break;
        }
        channel->claimed = true;
        sensor->attachedTo = channel;
        const AttachHandler onAttach = sensor->onAttach;
        void* attachContext = sensor->attachContext;
        lock.unlock();
        if (onAttach) {
            onAttach(sensor, attachContext);
        }
        lock.lock();
        Clock::time_point next = Clock::now();
        while (!sensor->closing && channel->attached) {
            // Deadlines are added up rather than counted from the end of the handler, so its
            // running time causes no drift: at 250 ms and a handler taking 40, readings come at
            // 250, 500 and 750 ms after the attach handler returned. The interval is read afresh
            // each round, and the minimum of 1 keeps the deadline moving when it is 0.
            next += std::chrono::milliseconds(std::max<uint32_t>(1, sensor->dataInterval));
            // True means closed or detached, and no reading is sent for that round.
            if (changed.wait_until(lock, next,
                                   [&] { return sensor->closing || !channel->attached; })) {
                break;
            }
            const TemperatureHandler onTemperature = sensor->onTemperature;
            void* context = sensor->temperatureContext;
            const double celsius = temperature(*channel, Clock::now());
            lock.unlock();
            if (onTemperature) {
                onTemperature(sensor, context, celsius);
            }
            lock.lock();
        }
        channel->claimed = false;
        sensor->attachedTo = nullptr;
    }
}
