#include "CallLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

void logCall(const std::string& line)
{
    static std::mutex mutex;
    static FILE* file = nullptr;
    static std::string openPath;
    std::lock_guard<std::mutex> lock(mutex);
    // Looked up on every call: a test may point the log elsewhere between
    // two runs of the same process.
    const char* variable = std::getenv("MARVOK_PHIDGET22_CALLLOG");
    const std::string path = variable ? variable : "";
    if (path != openPath) {
        if (file) {
            std::fclose(file);
        }
        file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
        openPath = path;
    }
    if (!file) {
        return;
    }
    std::fputs(line.c_str(), file);
    std::fputc('\n', file);
    std::fflush(file);
}
