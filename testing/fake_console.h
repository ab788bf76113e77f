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
    std::string output;    // everything written
    std::vector<std::string> writes;  // the same, one entry per device write
    int64_t clock = 0;     // milliseconds; advances only by the pauses below
    std::map<size_t, int64_t> pauses;  // key index -> milliseconds that pass before it

    explicit FakeConsole(std::string script = "") : keys(std::move(script)) {}

    // When the script is used up, the key test ends the run like the break key.
    bool keyWaiting() override {
        if (nextKey >= keys.size()) throw BreakRequested{};
        return true;
    }
    uint8_t readKeyCode() override {
        if (nextKey >= keys.size()) throw BreakRequested{};
        auto pause = pauses.find(nextKey);
        if (pause != pauses.end()) clock += pause->second;
        return static_cast<uint8_t>(keys[nextKey++]);
    }
    int64_t milliseconds() override { return clock; }
    void write(const char* bytes, size_t count) override {
        output.append(bytes, count);
        writes.emplace_back(bytes, count);
    }

    // Output since the last call, then forgets it.
    std::string takeOutput() {
        std::string taken;
        taken.swap(output);
        return taken;
    }
    bool keysUsedUp() const { return nextKey >= keys.size(); }
};
