#include "terminal/standard_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <clocale>
#include <cstdio>
#include <memory>

#include "console/descriptor_output.h"
#include "console/locale_encoding.h"
#include "console/raw_console.h"
#include "console/run_signals.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_mode.h"

namespace {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
// The fewest rows setup runs on: every screen stands on rows 1 to 24, and
// row 25 only carries the key line and the notes, which find room above.
constexpr int FewestRows = 24;

// The face in force when it is not the raw face of standard input and output.
TerminalConsole terminal(STDIN_FILENO, STDOUT_FILENO);
std::unique_ptr<ScopedConsoleDevice> inForce;
// Whether the terminal shows our screen (and is to be left tidy at the end),
// and whether it did in this run (a line after it is then for the user).
bool terminalShowsScreen = false;
bool screenWasShown = false;

// Waits a little for a signal (a resize) without taking keys.
void pauseBriefly() { ::poll(nullptr, 0, 50); }

// Keys piped in as PC-98 key codes while the screen is a terminal: the keys
// of the raw face, the output of the terminal face.
struct PipedKeysConsole final : ConsoleDevice {
    RawConsole keys{STDIN_FILENO, STDOUT_FILENO};  // writes nothing itself

    bool keyWaiting() override {
        followTerminal();
        return keys.keyWaiting();
    }
    uint8_t readKeyCode() override {
        for (;;) {
            followTerminal();
            if (keys.keyWaiting()) return keys.readKeyCode();
        }
    }
    // The screen up to date and fitted to the terminal; while the terminal
    // is too small no key is taken.
    void followTerminal() {
        for (;;) {
            terminal.flush();
            if (breakSignalled()) throw BreakRequested{};
            terminal.handleScreenEvents();
            if (!terminal.tooSmall) return;
            pauseBriefly();
        }
    }
    void write(const char* bytes, size_t count) override { terminal.write(bytes, count); }
    void flush() override { terminal.flush(); }
    void setKeyLine(const char* hint) override { terminal.setKeyLine(hint); }
    int16_t shownRows() const override { return terminal.shownRows(); }
    bool screenOnTerminal() const override { return terminal.screenOnTerminal(); }
};
PipedKeysConsole pipedKeys;

// CP932 text in the terminal's encoding, nothing else translated.
std::string terminalText(const char* cp932Text) {
    std::string text;
    translateOutput(terminal.translator, cp932Text, std::strlen(cp932Text), text);
    return text;
}

// Writes a CP932 message to the terminal at once, as a line of text.
void tellUser(const char* message) {
    std::string text = terminalText(message);
    writeAll(STDOUT_FILENO, text.data(), text.size());
}

// Starts the terminal face for the screen; with `keysFromTerminal` false the
// keys come from a pipe and the terminal's modes stay as they are.
int16_t startFullScreen(bool keysFromTerminal) {
    TerminalCaps caps = ansiTerminalCaps();
    bool screen = isTerminal(STDOUT_FILENO);
    if (screen) loadTerminalCaps(nullptr, STDOUT_FILENO, caps);
    const char* encoding = terminalEncoding(localeCodeset());
    if (openTerminalConsole(terminal, caps, encoding, true) != 0) {
        std::fprintf(stderr, "setup: cannot convert CP932 text to %s\n", encoding);
        return -1;
    }
    if (screen) {
        int columns = 0;
        int rows = 0;
        if (terminalSize(STDOUT_FILENO, columns, rows) &&
            (columns < ScreenColumns || rows < FewestRows)) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "setup: 端末の画面が小さすぎます (%d桁 x %d行). "
                          "%d桁 x %d行以上の端末で起動して下さい.\n",
                          columns, rows, ScreenColumns, FewestRows);
            tellUser(message);
            return -1;
        }
        if (caps.cursorAddress.empty() || caps.clearScreen.empty()) {
            tellUser("setup: この端末ではカーソルを動かせないため, 画面を表示できません.\n");
            return -1;
        }
    } else {
        // Not a terminal: the screen's own byte stream, exactly.
        terminal.translator.passThrough = true;
    }
    catchBreakSignals();
    catchScreenSignals();
    int rows = ScreenRows;
    int columns = ScreenColumns;
    if (screen) terminalSize(STDOUT_FILENO, columns, rows);
    std::string closing = screen ? screenLeavingText(caps, std::min(rows, ScreenRows)) : std::string();
    setClosingText(STDOUT_FILENO, closing.c_str(), closing.size());
    if (keysFromTerminal && enterRawMode(STDIN_FILENO) != 0) {
        std::fprintf(stderr, "setup: cannot set the terminal's modes\n");
        return -1;
    }
    terminal.ownsModes = keysFromTerminal;
    if (screen) {
        terminal.fullScreen = true;
        terminal.minimumColumns = ScreenColumns;
        // On 24 rows the 80 x 25 screen's row 25 (the key line) is left out.
        terminal.minimumRows = FewestRows;
        terminal.renderer.rows = std::min(rows, ScreenRows);
        terminal.renderer.terminalRows = rows;
        // Line feeds move straight down where output processing is off.
        termios modes;
        terminal.renderer.lineFeedMovesDown =
            ::tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST) == 0;
        // The shell's screen stays as it is behind the alternate screen.
        terminal.outBuffer += screenTakingText(caps, keysFromTerminal);
    }
    terminalShowsScreen = screen;
    screenWasShown = screen;
    if (keysFromTerminal)
        inForce = std::make_unique<ScopedConsoleDevice>(terminal);
    else
        inForce = std::make_unique<ScopedConsoleDevice>(pipedKeys);
    return 0;
}

}  // namespace

int16_t startConsole(ConsoleUse use) {
    std::setlocale(LC_CTYPE, "");  // only the character type is used
    if (use == ConsoleUse::OutputOnly) {
        endOnBreakSignals();
        if (!isTerminal(STDOUT_FILENO)) return 0;
        // Lines of text: converted to the terminal's encoding, nothing else.
        terminal.input = -1;
        terminal.writeThrough = true;
        if (openTerminalConsole(terminal, ansiTerminalCaps(), terminalEncoding(localeCodeset()),
                                false) != 0)
            return 0;  // the raw face stays: text unconverted but complete
        inForce = std::make_unique<ScopedConsoleDevice>(terminal);
        return 0;
    }
    if (isTerminal(STDIN_FILENO)) return startFullScreen(true);
    // Keys from a pipe: the raw face, unless the screen is a terminal. With
    // no screen to give back, INT, TERM and HUP end it at once, as they end
    // convert, its files removed first.
    if (!isTerminal(STDOUT_FILENO)) {
        endOnBreakSignals();
        return 0;
    }
    return startFullScreen(false);
}

void stopConsole() {
    flushConsole();
    terminal.flush();
    // Ended while stopped, the shell's screen is already back.
    if (terminalShowsScreen && !terminalGivenBack()) {
        std::string leaving = screenLeavingText(terminal.translator.caps, terminal.renderer.rows);
        writeAll(STDOUT_FILENO, leaving.data(), leaving.size());
    }
    terminalShowsScreen = false;
    setClosingText(-1, "");  // written just above
    restoreTerminalMode();
}

void setLineAfterInterruption(const char* cp932Text) {
    if (!terminalShowsScreen) return;
    std::string closing = screenLeavingText(terminal.translator.caps, terminal.renderer.rows);
    size_t screenPart = closing.size();
    closing += terminalText(cp932Text) + "\r\n";
    setClosingText(STDOUT_FILENO, closing.c_str(), screenPart);
}

void printLineAfterScreen(const char* cp932Text, const char* verbatim) {
    if (!screenWasShown || terminalShowsScreen) return;
    std::string line = terminalText(cp932Text) + verbatim + "\n";
    writeAll(STDOUT_FILENO, line.data(), line.size());
}
