// Shared by the converter's tests: an in-memory DOS and console in force,
// and the expected bytes of the converter's reports.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "console/console.h"
#include "convert/source_reader.h"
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

// One faulty source: its text, and the line and message number reported.
struct SourceErrorCase {
    std::string text;
    long line;
    int16_t message;
};

// Reads each case through a fresh `Run` and expects the report of its line
// and message, with the line buffer released and the file closed.
template <typename Run, size_t Count>
void expectSourceErrors(const char* file, const SourceErrorCase (&cases)[Count]) {
    for (const SourceErrorCase& c : cases) {
        Run run;
        EXPECT_EQ(run.read(c.text), -1) << c.text;
        EXPECT_EQ(run.console.output, sourceError(file, c.line, SourceMessages[c.message])) << c.text;
        EXPECT_EQ(run.dos.liveBlocks, 0) << c.text;
        EXPECT_TRUE(run.dos.handles.empty()) << c.text;
    }
}
