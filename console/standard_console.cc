#include "console/standard_console.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>

#include "console/raw_console.h"
#include "console/terminal_caps.h"
#include "console/terminal_console.h"
#include "console/terminal_mode.h"
#include "console/text_encoding.h"

namespace {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
// The fewest rows setup runs on: every screen stands on rows 1 to 24, and
// row 25 only carries the key line and the notes, which find room above.
constexpr int FewestRows = 24;
// Exit status of a run broken off by the break key or the end of the keys.
constexpr int BreakKeyStatus = 130;
constexpr int SignalStatusBase = 128;

// The face in force when it is not the raw face of standard input and output.
TerminalConsole terminal(STDIN_FILENO, STDOUT_FILENO);
std::unique_ptr<ScopedConsoleDevice> inForce;
// Whether the terminal shows our screen (and is to be left tidy at the end).
bool screenOnTerminal = false;

// Keys piped in as PC-98 key codes while the screen is a terminal: the keys
// of the raw face, the output of the terminal face.
struct PipedKeysConsole final : ConsoleDevice {
    RawConsole keys{STDIN_FILENO, STDOUT_FILENO};  // writes nothing itself

    bool keyWaiting() override {
        terminal.flush();
        if (breakSignalled()) throw BreakRequested{};
        return keys.keyWaiting();
    }
    uint8_t readKeyCode() override {
        terminal.flush();
        if (breakSignalled()) throw BreakRequested{};
        return keys.readKeyCode();
    }
    void write(const char* bytes, size_t count) override { terminal.write(bytes, count); }
    void flush() override { terminal.flush(); }
    void setKeyLine(const char* hint) override { terminal.setKeyLine(hint); }
    int16_t shownRows() const override { return terminal.shownRows(); }
};
PipedKeysConsole pipedKeys;

// Writes a CP932 message through the terminal face at once.
void tellUser(const char* message) {
    terminal.write(message, std::string(message).size());
    terminal.flush();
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
        bool sized = terminalSize(STDOUT_FILENO, columns, rows);
        if (sized && (columns < ScreenColumns || rows < FewestRows)) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "setup: 端末の画面が小さすぎます (%d桁 x %d行). "
                          "%d桁 x %d行以上の端末で起動して下さい.\n",
                          columns, rows, ScreenColumns, FewestRows);
            tellUser(message);
            return -1;
        }
        // The 80 x 25 screen stands at the top left; on 24 rows its row 25
        // (the key line) is left out.
        terminal.translator.shownRows = sized && rows < ScreenRows ? rows : ScreenRows;
        if (caps.cursorAddress.empty() || caps.clearScreen.empty()) {
            tellUser("setup: この端末ではカーソルを動かせないため, 画面を表示できません.\n");
            return -1;
        }
    } else {
        // Not a terminal: the screen's own byte stream, exactly.
        terminal.translator.passThrough = true;
    }
    catchBreakSignals();
    std::string closing = screen ? caps.normal + caps.showCursor : std::string();
    if (keysFromTerminal && enterRawMode(STDIN_FILENO, closing.c_str()) != 0) {
        std::fprintf(stderr, "setup: cannot set the terminal's modes\n");
        return -1;
    }
    screenOnTerminal = screen;
    if (keysFromTerminal)
        inForce = std::make_unique<ScopedConsoleDevice>(terminal);
    else
        inForce = std::make_unique<ScopedConsoleDevice>(pipedKeys);
    return 0;
}

}  // namespace

int16_t startConsole(ConsoleUse use) {
    std::setlocale(LC_ALL, "");
    if (use == ConsoleUse::OutputOnly) {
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
    // Keys from a pipe: the raw face, unless the screen is a terminal.
    if (!isTerminal(STDOUT_FILENO)) return 0;
    return startFullScreen(false);
}

int brokenOffStatus() {
    int signal = breakSignalNumber();
    return signal != 0 ? SignalStatusBase + signal : BreakKeyStatus;
}

void stopConsole() {
    if (screenOnTerminal) {
        // Attributes off, the cursor shown and put on a fresh line below the
        // 25 rows of the screen, so the shell's prompt leaves the last menu.
        const TerminalCaps& caps = terminal.translator.caps;
        terminal.outBuffer += caps.normal;
        terminal.outBuffer += formatCursorAddress(caps, terminal.translator.shownRows - 1, 0);
        // The key line describes keys of setup, which no longer work.
        if (terminal.translator.keyLineShown) terminal.outBuffer += caps.eraseLine;
        terminal.outBuffer += "\r\n";
        terminal.outBuffer += caps.showCursor;
        screenOnTerminal = false;
    }
    flushConsole();
    terminal.flush();
    restoreTerminalMode();
}
