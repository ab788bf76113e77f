// The terminal face: the console device for a person at a Linux terminal.
//
// Output is translated (PC-98 sequences to terminfo's, CP932 to the
// terminal's encoding) and gathered until the next key wait; keys are
// decoded back to PC-98 key codes. Ctrl-C, SIGINT, SIGTERM, SIGHUP, a
// terminal that can no longer be written and the end of the input break
// off the run. With 25 rows or more, row 25 shows the key line wherever the
// program left it blank.
#pragma once

#include <string>

#include "console/console.h"
#include "terminal/key_decoder.h"
#include "terminal/output_translator.h"
#include "terminal/pc98_screen.h"
#include "terminal/screen_renderer.h"

struct TerminalConsole final : ConsoleDevice {
    TerminalConsole(int inputFd, int outputFd) : input(inputFd), output(outputFd) {}
    ~TerminalConsole() override;
    bool keyWaiting() override;
    uint8_t readKeyCode() override;
    int16_t readTerminalKey() override;
    void write(const char* bytes, size_t count) override;
    void flush() override;
    void setKeyLine(const char* hint) override;
    int16_t shownRows() const override;
    bool keysFromTerminal() const override { return input >= 0 && modelled(); }
    bool screenOnTerminal() const override { return modelled(); }
    std::string takePastedText() override;

    int input;                   // descriptor the keys come from, -1: no keys
    int output;                  // descriptor the screen goes to
    OutputTranslator translator; // PC-98 output to the terminal's
    KeyDecoder decoder;          // terminal keys to PC-98 key codes
    Pc98Screen screen;           // what the screens have drawn (full-screen use)
    ScreenRenderer renderer;     // what the terminal shows of it
    std::string outBuffer;       // translated output not yet written
    bool drawsScreen = true;     // output is the PC-98 screen, else lines of text
    bool writeThrough = false;   // write every call at once (line output)
    bool inputEnded = false;     // the key input reached its end
    bool fullScreen = false;     // our screen is on the terminal, in its alternate screen
    bool ownsModes = false;      // the terminal's modes are ours (raw) while we run
    int minimumColumns = Pc98Columns;  // smaller terminals get a message, not the screen
    int minimumRows = Pc98Rows;
    bool tooSmall = false;       // the terminal is smaller: only the message shows
    std::string keyHint;         // the key line (CP932)
    bool keyHintChanged = false; // not rendered since it was set
    std::string paste;           // the text of the KeyPaste delivered last, until taken or the next key

    // Sleeps in poll() until key bytes or a signal come, without a timeout
    // except while a begun key sequence waits for its rest, and decodes
    // them. Throws BreakRequested on a break, a lost terminal or the end of
    // the input.
    void gatherKeys();
    // Reads what the key input has, at most `size` bytes: their count, 0
    // after an interruption. Throws BreakRequested at the end of the input
    // (a terminal gone, EIO, counts as a hang-up).
    size_t readInput(char* bytes, size_t size);
    void throwOnBreak() const;
    // Does what the terminal's signals asked for since the last call: stop
    // on Ctrl-Z or SIGTSTP, take the terminal again on SIGCONT, draw the
    // screen again (or the message that it is too small) after a resize.
    void handleScreenEvents();
    // Leaves the screen and the modes to the shell, stops, and comes back.
    void suspend();
    // Fits the screen to the terminal's size now, drawing it again whole.
    void fitToTerminal();
    // While the terminal is too small: waits for it to grow, taking no key
    // but Ctrl-C (and Ctrl-Z).
    void waitWhileTooSmall();
    // Whether output goes through the screen model: full-screen use on a
    // terminal, as against lines of text or bytes passed through.
    bool modelled() const { return drawsScreen && !translator.passThrough; }
};

// What gives the terminal back to the shell: attributes off, the cursor
// shown, pastes no longer bracketed, the alternate screen left (without
// one: the cursor put on a fresh line below the screen's `rows` rows).
std::string screenLeavingText(const TerminalCaps& caps, int rows);

// What takes the terminal for the screen: the alternate screen, pastes
// bracketed (`keys`: the keys are the terminal's).
std::string screenTakingText(const TerminalCaps& caps, bool keys);

// Prepares `console` for a terminal with `caps` and encoding `encoding`;
// `sequences` false makes it a text-only console (text converted, escapes
// passed unchanged); true, a console of the PC-98 screen.
// 0, or -1 when the encoding cannot be converted.
int16_t openTerminalConsole(TerminalConsole& console, const TerminalCaps& caps,
                            const char* encoding, bool sequences);
