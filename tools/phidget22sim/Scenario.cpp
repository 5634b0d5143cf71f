/*
 * Reads the scenario file named by an environment variable into failure codes by function name and
 * a list of events ordered by time. Each line stands alone: its first word is either "fail" or a
 * time, a time is followed by an action, and the remaining words give the details. A line that
 * cannot be understood is skipped without a message, and without a readable file the scenario
 * stays as constructed.
 */
#include "Scenario.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Returns true when the key was taken, and the caller then lists it in event.keys, which tells
// given fields from defaults. Numbers that cannot be converted throw and leave the field as it
// was.
bool parseChannelKey(ChannelSpec& spec, const std::string& key, const std::string& value)
{
    try {
        if (key == "serial") {
            spec.serial = std::stoi(value);
        } else if (key == "hubPort") {
            spec.hubPort = std::stoi(value);
        } else if (key == "channel") {
            spec.channel = std::stoi(value);
        } else if (key == "class") {
            spec.channelClass = std::stoi(value);
        } else if (key == "subclass") {
            spec.subclass = std::stoi(value);
        } else if (key == "celsius") {
            spec.celsius = std::stod(value);
            // A fixed temperature and a ramp exclude each other; the later key on the line wins.
            spec.ramp = false;
        } else if (key == "ramp") {
            std::istringstream parts(value);
            char colon = 0;
            // "20:200:60" starts at 20 and ends at 200 after 60 seconds. A missing part or a
            // duration of 0 leaves ramp false, though the key still counts as taken.
            parts >> spec.celsius >> colon >> spec.rampTo >> colon >> spec.rampSeconds;
            spec.ramp = !parts.fail() && spec.rampSeconds > 0;
        } else if (key == "minInterval") {
            spec.minInterval = std::stoi(value);
        } else if (key == "badQuery") {
            spec.badQuery = value;
        } else {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
}

Scenario loadScenario()
{
    Scenario scenario;
    const char* path = std::getenv("MARVOK_PHIDGET22_SCENARIO");
    if (!path || !*path) {
        return scenario;
    }
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // Without a '#', find() gives npos and the whole line is kept. A '#' inside a name or path
        // also starts a comment.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        std::string action;
        if (!(words >> first)) {
            continue;
        }
        if (first == "fail") {
            std::string function;
            int code = 0;
            if (words >> function >> code) {
                // A later line for the same function replaces the earlier code.
                scenario.failures[function] = code;
            }
            continue;
        }
        ScenarioEvent event;
        try {
            event.at = std::stol(first);
        } catch (const std::exception&) {
            continue;
        }
        words >> action;
        if (action == "attach") {
            event.kind = ScenarioEvent::Kind::Attach;
        } else if (action == "detach") {
            event.kind = ScenarioEvent::Kind::Detach;
        } else if (action == "churn") {
            event.kind = ScenarioEvent::Kind::Churn;
        } else if (action == "await") {
            event.kind = ScenarioEvent::Kind::Await;
            // Takes the rest of the line, so the path may contain spaces.
            std::getline(words >> std::ws, event.path);
            // A bare name is a file beside the scenario.
            const std::string scenarioPath(path);
            const std::size_t slash = scenarioPath.rfind('/');
            if (!event.path.empty() && event.path.front() != '/' && slash != std::string::npos) {
                // With the scenario at /tmp/run/a.txt, "ready" becomes /tmp/run/ready.
                event.path = scenarioPath.substr(0, slash + 1) + event.path;
            }
            scenario.events.push_back(event);
            continue;
        } else {
            continue;
        }
        std::string word;
        while (words >> word) {
            const std::size_t equals = word.find('=');
            const std::string key = word.substr(0, equals);
            std::string value =
                equals == std::string::npos ? std::string() : word.substr(equals + 1);
            if (key == "name") {
                std::string rest;
                // The name runs to the end of the line: "name=Bean Probe" splits into "Bean" and "
                // Probe", joined again here. Keys written after it become part of the name.
                std::getline(words, rest);
                event.channel.name = value + rest;
                event.keys.push_back(key);
                break;
            }
            if (key == "channels") {
                event.count = std::atoi(value.c_str());
            } else if (key == "cycles") {
                event.cycles = std::atoi(value.c_str());
            } else if (parseChannelKey(event.channel, key, value)) {
                event.keys.push_back(key);
            }
        }
        scenario.events.push_back(event);
    }
    // Stable, so events with the same time keep their order in the file.
    std::stable_sort(scenario.events.begin(), scenario.events.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.at < b.at; });
    return scenario;
}
