#include "console/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/descriptor_output.h"
#include "console/terminal_mode.h"

namespace {

// How long the rest of a begun key sequence may take to come before a held
// Escape counts as the Escape key itself.
constexpr int EscapeWaitMilliseconds = 40;
constexpr int NoTimeout = -1;
constexpr size_t ReadChunk = 256;
// Gathered output beyond this is written before more is added.
constexpr size_t OutputHighWater = 8192;

// What a wait for key bytes ended with.
enum class Wake { Bytes, Quiet, Signal };

// Sleeps until `fd` can be read, a break signal wakes the wait, or
// `milliseconds` pass (NoTimeout: no limit).
Wake waitForBytes(int fd, int milliseconds) {
    pollfd wanted[2] = {{fd, POLLIN, 0}, {breakWakeDescriptor(), POLLIN, 0}};
    int ready = ::poll(wanted, 2, milliseconds);
    if (ready == 0) return Wake::Quiet;
    if (ready < 0 || wanted[1].revents != 0) return Wake::Signal;
    return Wake::Bytes;
}

}  // namespace

TerminalConsole::~TerminalConsole() {
    flush();
    closeOutputTranslator(translator);
    closeKeyDecoder(decoder);
}

int16_t openTerminalConsole(TerminalConsole& console, const TerminalCaps& caps,
                            const char* encoding, bool sequences) {
    if (openOutputTranslator(console.translator, caps, encoding, sequences) != 0) return -1;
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
        Wake wake = waitForBytes(input, keyBytesHeld(decoder) ? EscapeWaitMilliseconds : NoTimeout);
        if (wake == Wake::Signal) continue;  // looked at above
        if (wake == Wake::Quiet) {
            // Quiet: a held Escape is the key itself.
            endKeyBytes(decoder);
            return;
        }
        char bytes[ReadChunk];
        ssize_t got = ::read(input, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0 && errno == EIO) noteTerminalGone();
        if (got <= 0) {
            inputEnded = true;
            throwOnBreak();
        }
        feedKeyBytes(decoder, bytes, static_cast<size_t>(got));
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

void TerminalConsole::prepareKeyWait() {
    // An erased row 25 is blank already: only a hint needs drawing there.
    bool due = translator.keyLineShown ? shownHint != keyHint : !keyHint.empty();
    if (due) {
        appendKeyLine(translator, keyHint, outBuffer);
        if (translator.keyLineShown) shownHint = keyHint;
    }
    flush();
}

bool TerminalConsole::keyWaiting() {
    prepareKeyWait();
    throwOnBreak();
    // Nothing decoded yet: sleep until bytes come. The widgets' polling
    // loops call again when they decoded to no key (a function key, say).
    if (!keyCodeReady(decoder)) gatherKeys();
    return keyCodeReady(decoder);
}

int16_t TerminalConsole::readTerminalKey() {
    prepareKeyWait();
    throwOnBreak();
    while (!keyCodeReady(decoder)) gatherKeys();
    return takeKeyCode(decoder);
}

uint8_t TerminalConsole::readKeyCode() {
    for (;;) {
        int16_t key = readTerminalKey();
        // The terminal keys have no PC-98 code: passed over.
        if (key <= 0xFF) return static_cast<uint8_t>(key);
    }
}

void TerminalConsole::write(const char* bytes, size_t count) {
    translateOutput(translator, bytes, count, outBuffer);
    if (writeThrough || outBuffer.size() >= OutputHighWater) flush();
}

void TerminalConsole::flush() {
    // A terminal that cannot be written any more is gone: the run ends at
    // the next key wait, as on a hang-up.
    if (!writeAll(output, outBuffer.data(), outBuffer.size()) && input >= 0) noteTerminalGone();
    outBuffer.clear();
}

void TerminalConsole::setKeyLine(const char* hint) { keyHint = hint; }

int16_t TerminalConsole::shownRows() const {
    return static_cast<int16_t>(translator.passThrough ? Pc98ScreenRows : translator.shownRows);
}
