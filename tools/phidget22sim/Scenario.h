#ifndef SCENARIO_H
#define SCENARIO_H

#include <map>
#include <string>
#include <vector>

// What the simulated hardware does, read from the file named by
// MARVOK_PHIDGET22_SCENARIO. One entry per line, '#' starts a comment:
//
//   <ms> attach serial=N hubPort=N channel=N [class=28] [subclass=33]
//        [celsius=V | ramp=FROM:TO:SECONDS] [minInterval=MS]
//        [badQuery=name|class|subclass|serial|hubPort|channel] [name=TEXT...]
//   <ms> detach serial=N hubPort=N channel=N
//   <ms> churn channels=N cycles=N     attach and detach N channels N times
//   <ms> await FILE                     hold what follows until FILE (a bare
//                                       name: beside the scenario) exists
//   fail <function> <code>              the function returns code
//
// Times count from the first open of a manager or a sensor, and after an
// await from the moment its file appeared: a test lets the hardware go on
// once it has seen what it wanted, instead of betting on a time. A channel that
// attaches again keeps what it was given before unless the line says more.
// name= takes the rest of the line.
struct ChannelSpec
{
    int serial = 0;
    int hubPort = 0;
    int channel = 0;
    int channelClass = 28;
    int subclass = 33;
    std::string name = "Simulated Temperature Input";
    double celsius = 25.0;
    bool ramp = false;
    double rampTo = 0.0;
    double rampSeconds = 1.0;
    int minInterval = -1; // none reported
    std::string badQuery;
};

struct ScenarioEvent
{
    enum class Kind { Attach, Detach, Churn, Await };
    long at = 0;
    Kind kind = Kind::Attach;
    ChannelSpec channel;
    std::vector<std::string> keys; // the keys the line gave
    int count = 0;
    int cycles = 0;
    std::string path; // of an await
};

struct Scenario
{
    std::vector<ScenarioEvent> events; // in time order
    std::map<std::string, int> failures;
};

Scenario loadScenario();

#endif
