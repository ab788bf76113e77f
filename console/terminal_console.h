// The terminal face: the console device for a person at a Linux terminal.
//
// Output is translated (PC-98 sequences to terminfo's, CP932 to the
// terminal's encoding) and gathered until the next key wait; keys are
// decoded back to PC-98 key codes. Ctrl-C, SIGINT, SIGTERM, SIGHUP, a
// terminal that can no longer be written and the end of the input break
// off the run.
#pragma once

#include <string>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/output_translator.h"

struct TerminalConsole final : ConsoleDevice {
    TerminalConsole(int input, int output) : input(input), output(output) {}
    ~TerminalConsole() override;
    bool keyWaiting() override;
    uint8_t readKeyCode() override;
    int16_t readTerminalKey() override;
    void write(const char* bytes, size_t count) override;
    void flush() override;
    void setKeyLine(const char* hint) override;
    int16_t shownRows() const override;

    int input;                   // descriptor the keys come from, -1: no keys
    int output;                  // descriptor the screen goes to
    OutputTranslator translator; // PC-98 output to the terminal's
    KeyDecoder decoder;          // terminal keys to PC-98 key codes
    std::string outBuffer;       // translated output not yet written
    bool writeThrough = false;   // write every call at once (line output)
    bool inputEnded = false;     // the key input reached its end
    std::string keyHint;         // the key line wanted (CP932)
    std::string shownHint;       // the key line the terminal shows

    // Sleeps in poll() until key bytes come, without a timeout except while
    // a begun key sequence waits for its rest, and decodes them. Throws
    // BreakRequested on a break, a lost terminal or the end of the input.
    void gatherKeys();
    // Before a key wait: the key line when it is due, then all output out.
    void prepareKeyWait();
    void throwOnBreak() const;
};

// Prepares `console` for a terminal with `caps` and encoding `encoding`;
// `sequences` false makes it a text-only console (no escapes translated).
// 0, or -1 when the encoding cannot be converted.
int16_t openTerminalConsole(TerminalConsole& console, const TerminalCaps& caps,
                            const char* encoding, bool sequences);
