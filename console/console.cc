#include "console/console.h"

#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/raw_console.h"

namespace {

ConsoleDevice* current = nullptr;

}  // namespace

ConsoleDevice& consoleDevice() {
    if (current == nullptr) current = &standardRawConsole();
    return *current;
}

ScopedConsoleDevice::ScopedConsoleDevice(ConsoleDevice& device) : previous(current) {
    current = &device;
}

ScopedConsoleDevice::~ScopedConsoleDevice() { current = previous; }

bool keysFromTerminal() { return consoleDevice().keysFromTerminal(); }

bool screenOnTerminal() { return consoleDevice().screenOnTerminal(); }

std::string takePastedText() { return consoleDevice().takePastedText(); }

bool keyWaiting() { return consoleDevice().keyWaiting(); }

uint8_t readKeyCode() { return consoleDevice().readKeyCode(); }

int16_t readTerminalKey() { return consoleDevice().readTerminalKey(); }

void putChar(char c) { consoleDevice().write(&c, 1); }

void putString(const char* text) { consoleDevice().write(text, std::strlen(text)); }

void consolePrint(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof buffer) {
        consoleDevice().write(buffer, static_cast<size_t>(length));
        return;
    }
    // Rare long output: format again into a buffer of the right size.
    char* big = new char[static_cast<size_t>(length) + 1];
    va_start(args, format);
    std::vsnprintf(big, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    consoleDevice().write(big, static_cast<size_t>(length));
    delete[] big;
}

void flushConsole() { consoleDevice().flush(); }

int64_t ConsoleDevice::milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t consoleMilliseconds() { return consoleDevice().milliseconds(); }

void writeConsoleFast(const char* text) {
    size_t length = strnlen(text, FastWriteLimit);
    consoleDevice().write(text, length);
}
