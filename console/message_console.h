// The console of a program that only prints lines (convert): each line goes
// out as a message line on standard output, in the user's encoding, as soon
// as it is complete.
#pragma once

#include <string>

#include "console/console.h"

struct MessageConsole final : ConsoleDevice {
    bool keyWaiting() override { return false; }
    uint8_t readKeyCode() override { throw BreakRequested{}; }
    void write(const char* bytes, size_t count) override;
    // Writes a begun line too, ended as a whole line.
    void flush() override;

    std::string pending;  // the begun line, not yet ended by an LF
};

// Puts a MessageConsole in force for the rest of the run.
void startMessageConsole();

// Whether writing to standard output or standard error has failed.
bool messageOutputFailed();
