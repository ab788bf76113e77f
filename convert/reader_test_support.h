// Shared by the converter's tests: an in-memory DOS and console in force,
// and the expected bytes of the converter's reports.
#pragma once

#include <string>

#include "console/console.h"
#include "store/dos.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"

struct InMemoryRun {
    FakeDos dos;
    FakeConsole console;
    ScopedDosServices dosInForce{dos};
    ScopedConsoleDevice consoleInForce{console};
};

// The two lines of a reader's error report.
inline std::string sourceError(const std::string& file, long line, const char* message) {
    return "\x07" + file + "\nLine " + std::to_string(line) + ":" + message + "\n";
}
