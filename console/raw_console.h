// The raw face: key codes are the bytes of an input descriptor as the PC-98
// delivers them, output is the program's bytes unchanged.
#pragma once

#include "console/console.h"

struct RawConsole final : ConsoleDevice {
    RawConsole(int inputFd, int outputFd) : input(inputFd), output(outputFd) {}
    ~RawConsole() override;
    bool keyWaiting() override;
    uint8_t readKeyCode() override;
    void write(const char* bytes, size_t count) override;
    void flush() override;

    int input;
    int output;
    unsigned char pending[256];  // key bytes read ahead
    size_t pendingStart = 0;
    size_t pendingEnd = 0;
    bool inputEnded = false;
    char outBuffer[4096];  // output gathered until the next key read
    size_t outLength = 0;

    // Reads more key bytes, waiting at most `milliseconds` (-1: no limit)
    // or until a break signal. Whether a byte is there afterwards.
    bool fill(int milliseconds);
};

// A raw face on standard input and output.
RawConsole& standardRawConsole();
