#ifndef CALLLOG_H
#define CALLLOG_H

#include <string>

// Appends one line per library call to the file named by
// MARVOK_PHIDGET22_CALLLOG, for tests to read back. Safe from any thread.
void logCall(const std::string& line);

#endif
