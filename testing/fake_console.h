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
    bool keysOfTerminal = false;    // stands for the terminal face's keys (keysFromTerminal)
    bool screenOfTerminal = false;  // stands for a terminal's screen (screenOnTerminal)
    std::map<size_t, std::string> pastes;  // places in `keys` that hold a paste, and its text
    std::string paste;            // the text of the paste read last, until taken

    explicit FakeConsole(std::string script = "") : keys(std::move(script)) {}

    // Adds a terminal key (Home, End, ...) to the script, as the terminal
    // face delivers it.
    void typeTerminalKey(int16_t key) {
        terminalKeys[keys.size()] = key;
        keys += '\0';
    }

    // Adds a paste of `text` (CP932) to the script, as the terminal face
    // delivers a bracketed paste.
    void typePaste(const std::string& text) {
        pastes[keys.size()] = text;
        typeTerminalKey(KeyPaste);
    }
    // Both faces of a terminal: its keys and its screen.
    void actAsTerminal() { keysOfTerminal = screenOfTerminal = true; }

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
        auto pasted = pastes.find(nextKey);
        paste = pasted != pastes.end() ? pasted->second : std::string();
        ++nextKey;
        return code;
    }
    bool keysFromTerminal() const override { return keysOfTerminal; }
    bool screenOnTerminal() const override { return screenOfTerminal; }
    std::string takePastedText() override {
        std::string text;
        text.swap(paste);
        return text;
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
