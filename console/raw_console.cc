#include "console/raw_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/descriptor_output.h"

namespace {

// How long a key waiting test may sleep before it answers "no key": short
// enough that a key is taken at once, long enough that polling loops idle.
constexpr int KeyPollMilliseconds = 50;

}  // namespace

RawConsole::~RawConsole() { flush(); }

bool RawConsole::fill(int milliseconds) {
    if (pendingStart < pendingEnd) return true;
    if (inputEnded) return false;
    pollfd fd = {input, POLLIN, 0};
    int ready = ::poll(&fd, 1, milliseconds);
    if (ready <= 0) return false;
    ssize_t got = ::read(input, pending, sizeof pending);
    if (got <= 0) {
        if (got < 0 && errno == EINTR) return false;
        inputEnded = true;
        return false;
    }
    pendingStart = 0;
    pendingEnd = static_cast<size_t>(got);
    return true;
}

bool RawConsole::keyWaiting() {
    flush();
    if (fill(KeyPollMilliseconds)) return true;
    if (inputEnded) throw BreakRequested{};
    return false;
}

uint8_t RawConsole::readKeyCode() {
    flush();
    while (!fill(-1))
        if (inputEnded) throw BreakRequested{};
    return pending[pendingStart++];
}

void RawConsole::write(const char* bytes, size_t count) {
    if (outLength + count > sizeof outBuffer) {
        flush();
        if (count > sizeof outBuffer) {
            writeAll(output, bytes, count);
            return;
        }
    }
    std::memcpy(outBuffer + outLength, bytes, count);
    outLength += count;
}

void RawConsole::flush() {
    writeAll(output, outBuffer, outLength);
    outLength = 0;
}

RawConsole& standardRawConsole() {
    static RawConsole console(STDIN_FILENO, STDOUT_FILENO);
    return console;
}
