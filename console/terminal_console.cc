#include "console/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "console/descriptor_output.h"
#include "console/terminal_mode.h"

namespace {

// How long a key waiting test may sleep before it answers "no key"; the
// longest wait for a key is cut into slices of it so that a signal is seen.
constexpr int KeyPollMilliseconds = 50;
// How long the rest of a begun key sequence may take to come before a held
// Escape counts as the Escape key itself.
constexpr int EscapeWaitMilliseconds = 40;
constexpr size_t ReadChunk = 256;
constexpr char BreakKey = '\x03';    // Ctrl-C
constexpr char SuspendKey = '\x1a';  // Ctrl-Z
// Gathered output beyond this is written before more is added.
constexpr size_t OutputHighWater = 8192;

// Whether a byte can be read from `fd` within `milliseconds`.
bool inputReady(int fd, int milliseconds) {
    pollfd wanted = {fd, POLLIN, 0};
    return ::poll(&wanted, 1, milliseconds) > 0;
}

}  // namespace

std::string screenLeavingText(const TerminalCaps& caps, int rows) {
    std::string text = caps.normal + caps.showCursor;
    if (!caps.exitAltScreen.empty()) return text + caps.exitAltScreen;
    return text + formatCursorAddress(caps, rows - 1, 0) + "\r\n";
}

TerminalConsole::~TerminalConsole() {
    // What is gathered goes out; the screen is drawn only where asked for.
    writeAll(output, outBuffer.data(), outBuffer.size());
    closeOutputTranslator(translator);
    closeKeyDecoder(decoder);
}

int16_t openTerminalConsole(TerminalConsole& console, const TerminalCaps& caps,
                            const char* encoding, bool sequences) {
    if (openOutputTranslator(console.translator, caps, encoding) != 0) return -1;
    console.drawsScreen = sequences;
    if (openKeyDecoder(console.decoder, caps, encoding) != 0) return -1;
    return 0;
}

void TerminalConsole::gatherKeys(int milliseconds) {
    if (breakSignalled()) throw BreakRequested{};
    if (input < 0 || inputEnded) throw BreakRequested{};
    handleScreenEvents();
    waitWhileTooSmall();
    int wait = milliseconds;
    for (;;) {
        if (!inputReady(input, wait)) {
            if (breakSignalled()) throw BreakRequested{};
            // Quiet: a held Escape is the key itself.
            endKeyBytes(decoder);
            break;
        }
        char bytes[ReadChunk];
        size_t got = readInput(bytes, sizeof bytes);
        if (got == 0) continue;
        // Ctrl-Z stops the program between the keys before and after it.
        const char* start = bytes;
        const char* end = bytes + got;
        for (const char* suspendKey; (suspendKey = std::find(start, end, SuspendKey)) != end;
             start = suspendKey + 1) {
            feedKeyBytes(decoder, start, static_cast<size_t>(suspendKey - start));
            if (decoder.breakTyped) throw BreakRequested{};
            suspend();
        }
        feedKeyBytes(decoder, start, static_cast<size_t>(end - start));
        if (decoder.breakTyped) throw BreakRequested{};
        if (!keyBytesHeld(decoder)) break;
        wait = EscapeWaitMilliseconds;
    }
    if (breakSignalled()) throw BreakRequested{};
}

size_t TerminalConsole::readInput(char* bytes, size_t size) {
    ssize_t got = ::read(input, bytes, size);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    if (got <= 0) {
        inputEnded = true;
        throw BreakRequested{};
    }
    return static_cast<size_t>(got);
}

void TerminalConsole::handleScreenEvents() {
    if (takeSuspendSignal()) suspend();
    bool resumed = takeResumeSignal();
    bool resized = takeResizeSignal();
    if (resumed) {
        // Stopped from outside (SIGSTOP): the shell may have set its modes.
        if (ownsModes) takeRawModeAgain();
        if (fullScreen) outBuffer += translator.caps.enterAltScreen;
    }
    if (resumed || resized) fitToTerminal();
}

void TerminalConsole::suspend() {
    flush();
    if (fullScreen) {
        std::string leaving = screenLeavingText(translator.caps, renderer.rows);
        writeAll(output, leaving.data(), leaving.size());
    }
    if (ownsModes) leaveRawModeForNow();
    stopAsSuspended();
    takeResumeSignal();
    if (ownsModes) takeRawModeAgain();
    if (fullScreen) outBuffer += translator.caps.enterAltScreen;
    fitToTerminal();
}

void TerminalConsole::fitToTerminal() {
    if (!fullScreen) return;
    int columns = 0;
    int rows = 0;
    if (!terminalSize(output, columns, rows)) return;
    forgetTerminalScreen(renderer);
    tooSmall = columns < minimumColumns || rows < minimumRows;
    if (tooSmall) {
        // One line that says what is wanted, in place of the screen.
        char message[160];
        std::snprintf(message, sizeof message,
                      "端末の画面が小さすぎます (%d桁 x %d行). %d桁 x %d行以上に広げて下さい.",
                      columns, rows, minimumColumns, minimumRows);
        const TerminalCaps& caps = translator.caps;
        outBuffer += caps.normal + caps.clearScreen;
        translateOutput(translator, message, std::char_traits<char>::length(message), outBuffer);
        writeAll(output, outBuffer.data(), outBuffer.size());
        outBuffer.clear();
        return;
    }
    renderer.rows = std::min(rows, Pc98Rows);
    renderer.terminalRows = rows;
    flush();
}

void TerminalConsole::waitWhileTooSmall() {
    while (tooSmall) {
        if (breakSignalled()) throw BreakRequested{};
        if (inputReady(input, -1)) {
            char bytes[ReadChunk];
            size_t got = readInput(bytes, sizeof bytes);
            const char* begin = bytes;
            const char* end = bytes + got;
            if (std::find(begin, end, BreakKey) != end) {
                decoder.breakTyped = true;
                throw BreakRequested{};
            }
            if (std::find(begin, end, SuspendKey) != end) suspend();
        }
        handleScreenEvents();
    }
}

bool TerminalConsole::keyWaiting() {
    flush();
    // A break stays in force: no key typed before it counts any more.
    if (breakSignalled() || decoder.breakTyped) throw BreakRequested{};
    if (keyCodeReady(decoder)) return true;
    gatherKeys(KeyPollMilliseconds);
    return keyCodeReady(decoder);
}

uint8_t TerminalConsole::readKeyCode() {
    flush();
    if (breakSignalled() || decoder.breakTyped) throw BreakRequested{};
    while (!keyCodeReady(decoder)) gatherKeys(KeyPollMilliseconds);
    return takeKeyCode(decoder);
}

void TerminalConsole::write(const char* bytes, size_t count) {
    if (modelled()) {
        feedPc98Screen(screen, bytes, count);
        return;
    }
    translateOutput(translator, bytes, count, outBuffer);
    if (writeThrough || outBuffer.size() >= OutputHighWater) flush();
}

void TerminalConsole::flush() {
    if (modelled() && !tooSmall) renderScreen(renderer, screen, translator, outBuffer);
    writeAll(output, outBuffer.data(), outBuffer.size());
    outBuffer.clear();
}
