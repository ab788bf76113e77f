#include "terminal/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "console/descriptor_output.h"
#include "console/key_codes.h"
#include "console/run_signals.h"
#include "terminal/key_line_overlay.h"
#include "terminal/terminal_mode.h"

namespace {

// How long the rest of a begun key sequence may take to come before a held
// Escape counts as the Escape key itself.
constexpr int EscapeWaitMilliseconds = 40;
constexpr int NoTimeout = -1;
constexpr size_t ReadChunk = 256;
constexpr char BreakKey = '\x03';    // Ctrl-C
constexpr char SuspendKey = '\x1a';  // Ctrl-Z
// Gathered output beyond this is written before more is added.
constexpr size_t OutputHighWater = 8192;

// What a wait for key bytes ended with.
enum class Wake { Bytes, Quiet, Signal };

// Sleeps until `fd` can be read, a signal wakes the wait, or `milliseconds`
// pass (NoTimeout: no limit). After a signal the wake pipe is emptied; the
// caller looks at the signals' flags next.
Wake waitForBytes(int fd, int milliseconds) {
    pollfd wanted[2] = {{fd, POLLIN, 0}, {breakWakeDescriptor(), POLLIN, 0}};
    int ready = ::poll(wanted, 2, milliseconds);
    if (ready == 0) return Wake::Quiet;
    if (ready < 0 || wanted[1].revents != 0) {
        drainWakeDescriptor();
        return Wake::Signal;
    }
    return Wake::Bytes;
}

}  // namespace

std::string screenLeavingText(const TerminalCaps& caps, int rows) {
    std::string text = caps.normal + caps.showCursor + caps.pasteOff;
    if (!caps.exitAltScreen.empty()) return text + caps.exitAltScreen;
    return text + formatCursorAddress(caps, rows - 1, 0) + "\r\n";
}

std::string screenTakingText(const TerminalCaps& caps, bool keys) {
    return caps.enterAltScreen + (keys ? caps.pasteOn : std::string());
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

void TerminalConsole::throwOnBreak() const {
    // A break stays in force: no key typed before it counts any more.
    if (breakSignalled() || decoder.breakTyped) throw BreakRequested{};
    if (input < 0 || inputEnded) throw BreakRequested{};
}

void TerminalConsole::gatherKeys() {
    for (;;) {
        throwOnBreak();
        handleScreenEvents();
        waitWhileTooSmall();
        flush();  // a repaint after a resize or a resume
        Wake wake = waitForBytes(input, keyBytesHeld(decoder) ? EscapeWaitMilliseconds : NoTimeout);
        if (wake == Wake::Signal) continue;  // looked at above
        if (wake == Wake::Quiet) {
            // Quiet: a held Escape is the key itself.
            endKeyBytes(decoder);
            return;
        }
        char bytes[ReadChunk];
        size_t got = readInput(bytes, sizeof bytes);
        if (got == 0) continue;
        // Ctrl-Z stops the program between the keys before and after it,
        // unless it is a byte of a paste.
        const char* start = bytes;
        const char* end = bytes + got;
        for (const char* suspendKey; (suspendKey = std::find(start, end, SuspendKey)) != end;
             start = suspendKey + 1) {
            feedKeyBytes(decoder, start, static_cast<size_t>(suspendKey - start));
            if (decoder.breakTyped) throw BreakRequested{};
            if (decoder.pasting) feedKeyBytes(decoder, suspendKey, 1);
            else suspend();
        }
        feedKeyBytes(decoder, start, static_cast<size_t>(end - start));
        throwOnBreak();
        if (decoder.refused > 0) {
            // A typed character without a CP932 form: refused with the bell.
            decoder.refused = 0;
            outBuffer += translator.caps.audibleBell;
            flush();
        }
        // Keys decoded go first; a sequence still begun waits at the next call.
        if (!keyBytesHeld(decoder) || keyCodeReady(decoder)) return;
    }
}

size_t TerminalConsole::readInput(char* bytes, size_t size) {
    ssize_t got = ::read(input, bytes, size);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    if (got < 0 && errno == EIO) noteTerminalGone();
    // A terminal in our raw mode has no end of input: it was hung up (the
    // window closed while SIGHUP is ignored).
    if (got == 0 && ownsModes) noteTerminalGone();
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
        if (fullScreen) outBuffer += screenTakingText(translator.caps, ownsModes);
    }
    if (resumed || resized) fitToTerminal();
}

void TerminalConsole::suspend() {
    flush();
    if (fullScreen) {
        std::string leaving = screenLeavingText(translator.caps, renderer.rows);
        writeAll(output, leaving.data(), leaving.size());
    }
    leaveRawModeForNow();
    stopAsSuspended();
    takeResumeSignal();
    // Ended while stopped (`kill %1` sends SIGTERM, then SIGCONT): the
    // terminal stays the shell's.
    if (breakSignalled()) throw BreakRequested{};
    takeRawModeAgain();
    if (fullScreen) outBuffer += screenTakingText(translator.caps, ownsModes);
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
        if (waitForBytes(input, NoTimeout) == Wake::Bytes) {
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
    throwOnBreak();
    // Nothing decoded yet: sleep until bytes come. The widgets' polling
    // loops call again when they decoded to no key (a function key, say).
    if (!keyCodeReady(decoder)) gatherKeys();
    return keyCodeReady(decoder);
}

namespace {

// A terminal key as the PC-98 console gives it, where the screen is not
// the terminal's (its bytes go to a pipe): Left as Backspace, Ctrl-K as Up,
// Ctrl-L as Right, as before the terminal keys had codes of their own. 0
// for a key without one.
int16_t pc98KeyOf(int16_t key) {
    switch (key) {
        case KeyLeft: return KeyBackspace;
        case KeyControlK: return KeyUp;
        case KeyRedraw: return KeyRight;
        case KeyDelete:
        case KeyPaste: return 0;
        default: return key;
    }
}

}  // namespace

int16_t TerminalConsole::readTerminalKey() {
    paste.clear();  // a paste not taken by the key before is dropped
    for (;;) {
        flush();
        throwOnBreak();
        while (!keyCodeReady(decoder)) gatherKeys();
        int16_t key = takeKeyCode(decoder);
        if (key == KeyPaste) paste = takePaste(decoder);
        if (!modelled()) {
            key = pc98KeyOf(key);
            if (key == 0) continue;
            return key;
        }
        if (key != KeyRedraw) return key;
        // Ctrl-L: the terminal shows the screen anew, whatever it holds now.
        forgetTerminalScreen(renderer);
        screen.changed = true;
    }
}

std::string TerminalConsole::takePastedText() {
    std::string text;
    text.swap(paste);
    return text;
}

uint8_t TerminalConsole::readKeyCode() {
    for (;;) {
        int16_t key = readTerminalKey();
        // The terminal keys have no PC-98 code: passed over.
        if (key <= 0xFF) return static_cast<uint8_t>(key);
    }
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
    if (terminalGivenBack()) {
        outBuffer.clear();  // the screen is the shell's now
        return;
    }
    if (modelled() && !tooSmall) {
        if (renderer.rows >= Pc98Rows && !keyHint.empty()) {
            // The key line stands on row 25 wherever the program left it blank.
            Pc98Screen shown = screen;
            shown.changed = screen.changed || keyHintChanged;
            overlayKeyLine(shown, keyHint);
            renderScreen(renderer, shown, translator, outBuffer);
            screen.changed = false;
            screen.bells = shown.bells;
        } else {
            if (keyHintChanged) screen.changed = true;
            renderScreen(renderer, screen, translator, outBuffer);
        }
        keyHintChanged = false;
    }
    // A terminal that cannot be written any more is gone: the run ends at
    // the next key wait, as on a hang-up.
    if (!writeAll(output, outBuffer.data(), outBuffer.size()) && input >= 0) noteTerminalGone();
    outBuffer.clear();
}

void TerminalConsole::setKeyLine(const char* hint) {
    if (keyHint == hint) return;
    keyHint = hint;
    keyHintChanged = true;
}

int16_t TerminalConsole::shownRows() const {
    return static_cast<int16_t>(modelled() ? renderer.rows : Pc98Rows);
}
