#include "console/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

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
// Gathered output beyond this is written before more is added.
constexpr size_t OutputHighWater = 8192;

// Whether a byte can be read from `fd` within `milliseconds`.
bool inputReady(int fd, int milliseconds) {
    pollfd wanted = {fd, POLLIN, 0};
    return ::poll(&wanted, 1, milliseconds) > 0;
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

void TerminalConsole::gatherKeys(int milliseconds) {
    if (breakSignalled()) throw BreakRequested{};
    if (input < 0 || inputEnded) throw BreakRequested{};
    int wait = milliseconds;
    for (;;) {
        if (!inputReady(input, wait)) {
            if (breakSignalled()) throw BreakRequested{};
            // Quiet: a held Escape is the key itself.
            endKeyBytes(decoder);
            break;
        }
        char bytes[ReadChunk];
        ssize_t got = ::read(input, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            inputEnded = true;
            throw BreakRequested{};
        }
        feedKeyBytes(decoder, bytes, static_cast<size_t>(got));
        if (decoder.breakTyped) throw BreakRequested{};
        if (!keyBytesHeld(decoder)) break;
        wait = EscapeWaitMilliseconds;
    }
    if (breakSignalled()) throw BreakRequested{};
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
    if (modelled()) renderScreen(renderer, screen, translator, outBuffer);
    writeAll(output, outBuffer.data(), outBuffer.size());
    outBuffer.clear();
}
