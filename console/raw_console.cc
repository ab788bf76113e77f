#include "console/raw_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/descriptor_output.h"
#include "console/run_signals.h"

namespace {

constexpr int NoTimeout = -1;

}  // namespace

RawConsole::~RawConsole() { flush(); }

bool RawConsole::fill(int milliseconds) {
    if (pendingStart < pendingEnd) return true;
    if (inputEnded) return false;
    // A break signal (when setup catches them) wakes the wait.
    pollfd fds[2] = {{input, POLLIN, 0}, {breakWakeDescriptor(), POLLIN, 0}};
    int ready = ::poll(fds, 2, milliseconds);
    if (fds[1].revents != 0) drainWakeDescriptor();  // the caller looks at the signals
    if (ready <= 0 || fds[0].revents == 0) return false;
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
    // Sleeps until a key comes, so that the widgets' polling loops idle.
    if (fill(NoTimeout)) return true;
    if (inputEnded) throw BreakRequested{};
    return false;
}

uint8_t RawConsole::readKeyCode() {
    flush();
    while (!fill(NoTimeout))
        if (inputEnded || breakSignalled()) throw BreakRequested{};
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
