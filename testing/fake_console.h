// A console for tests: keys come from a script, output is collected.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"

struct FakeConsole final : ConsoleDevice {
    std::string keys;      // key codes still to come, in order
    size_t nextKey = 0;
    std::map<size_t, int16_t> terminalKeys;  // places in `keys` that hold a terminal key
    std::string output;    // everything written
    std::vector<std::string> writes;  // the same, one entry per device write
    std::string keyLine;   // the hint set last
    int16_t rows = Pc98ScreenRows;  // rows of the screen the operator sees
    int64_t clock = 0;     // milliseconds; advances only by the pauses below
    std::map<size_t, int64_t> pauses;  // key index -> milliseconds that pass before it

    explicit FakeConsole(std::string script = "") : keys(std::move(script)) {}

    // Adds a terminal key (Home, End, ...) to the script, as the terminal
    // face delivers it.
    void typeTerminalKey(int16_t key) {
        terminalKeys[keys.size()] = key;
        keys += '\0';
    }

    // When the script is used up, the key test ends the run like the break key.
    bool keyWaiting() override {
        if (nextKey >= keys.size()) throw BreakRequested{};
        return true;
    }
    int16_t readTerminalKey() override {
        if (nextKey >= keys.size()) throw BreakRequested{};
        auto pause = pauses.find(nextKey);
        if (pause != pauses.end()) clock += pause->second;
        auto terminalKey = terminalKeys.find(nextKey);
        int16_t code = terminalKey != terminalKeys.end() ? terminalKey->second
                                                         : static_cast<uint8_t>(keys[nextKey]);
        ++nextKey;
        return code;
    }
    // Passes over terminal keys, as the terminal face does.
    uint8_t readKeyCode() override {
        for (;;) {
            int16_t code = readTerminalKey();
            if (code <= 0xFF) return static_cast<uint8_t>(code);
        }
    }
    int64_t milliseconds() override { return clock; }
    void write(const char* bytes, size_t count) override {
        output.append(bytes, count);
        writes.emplace_back(bytes, count);
    }
    void setKeyLine(const char* hint) override { keyLine = hint; }
    int16_t shownRows() const override { return rows; }

    // Output since the last call, then forgets it.
    std::string takeOutput() {
        std::string taken;
        taken.swap(output);
        return taken;
    }
    bool keysUsedUp() const { return nextKey >= keys.size(); }
};
