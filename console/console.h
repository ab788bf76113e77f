// The console that stands in for the DOS console and the PC-98 text screen.
//
// Every program text and key goes through the one ConsoleDevice in force:
// the raw face passes bytes unchanged (pipes, tests), the terminal face
// translates PC-98 sequences, CP932 text and keys for a Linux terminal.
// Above this layer nothing knows which face is in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/key_codes.h"

// Thrown by a device when the operator breaks off (Ctrl-C, a hang-up, the
// end of the key input): the program ends without saving, as the break key
// ends a DOS program. Only the programs' main routines catch it.
struct BreakRequested {};

// Rows of the PC-98 screen; a terminal of 24 rows shows the first 24.
constexpr int16_t Pc98ScreenRows = 25;

struct ConsoleDevice {
    virtual ~ConsoleDevice() = default;
    // Whether a key code is waiting. May wait for one so that the widgets'
    // polling loops do not spin (both faces sleep until a key comes, or a
    // signal wakes them). May throw BreakRequested.
    virtual bool keyWaiting() = 0;
    // The next key code, waiting for it. May throw BreakRequested.
    virtual uint8_t readKeyCode() = 0;
    // The next key as readKeyCode gives it, or one of the terminal keys
    // above. Only the selection menu and the list view read keys this way;
    // readKeyCode passes over the terminal keys.
    virtual int16_t readTerminalKey() { return readKeyCode(); }
    // The short hint of the keys that work on the screen (CP932), which a
    // terminal shows on row 25 unless a note stands there; "" for none.
    virtual void setKeyLine(const char* hint) { static_cast<void>(hint); }
    // How many rows of the PC-98 screen the operator sees: 25, or 24 on a
    // terminal of 24 rows, where row 25 is not shown at all.
    virtual int16_t shownRows() const { return Pc98ScreenRows; }
    // Whether the keys are a terminal's, decoded by the terminal face (Left,
    // Delete and Ctrl-K with codes of their own, pastes), so that the field
    // editors edit lines as a terminal's users know it.
    virtual bool keysFromTerminal() const { return false; }
    // Whether the screen is a terminal's, which shows what the PC-98 byte
    // stream leaves alone: the marks of changed values, the list of changes.
    virtual bool screenOnTerminal() const { return false; }
    // The text (CP932) of the paste that KeyPaste announced; "" when none.
    virtual std::string takePastedText() { return {}; }
    // Console output in program order: characters, strings, formatted
    // prints and fast writes all come here.
    virtual void write(const char* bytes, size_t count) = 0;
    // Makes everything written so far reach the console.
    virtual void flush() {}
    // A clock in milliseconds for the pauses between keys; any start.
    virtual int64_t milliseconds();
};

// The device in force; a raw face on standard input and output by default.
ConsoleDevice& consoleDevice();

// Puts `device` in force for the lifetime of this object.
struct ScopedConsoleDevice {
    explicit ScopedConsoleDevice(ConsoleDevice& device);
    ~ScopedConsoleDevice();
    ScopedConsoleDevice(const ScopedConsoleDevice&) = delete;
    ScopedConsoleDevice& operator=(const ScopedConsoleDevice&) = delete;
    ConsoleDevice* previous;
};

// What the device in force offers beyond the PC-98 console.
bool keysFromTerminal();
bool screenOnTerminal();
std::string takePastedText();

// DOS console services over the device in force. Reading a key first makes
// all earlier output reach the console.
bool keyWaiting();
uint8_t readKeyCode();
int16_t readTerminalKey();
void putChar(char c);
void putString(const char* text);
// printf-style output; reaches the device before it returns.
void consolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes text up to its NUL, at most 1024 bytes, in one device write.
void writeConsoleFast(const char* text);
constexpr size_t FastWriteLimit = 1024;
void flushConsole();
// The device's clock, in milliseconds.
int64_t consoleMilliseconds();
