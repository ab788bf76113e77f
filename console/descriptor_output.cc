#include "console/descriptor_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/standard_output.h"

namespace {

bool outputFailed = false;

}  // namespace

bool writeAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t put = ::write(fd, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN) {
            pollfd writable = {fd, POLLOUT, 0};
            if (::poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
        }
        if (put <= 0) {
            if (fd == STDOUT_FILENO) noteStandardOutputFault(put < 0 ? errno : 0);
            outputFailed = true;
            return false;
        }
        bytes += put;
        count -= static_cast<size_t>(put);
    }
    return true;
}

bool consoleOutputFailed() { return outputFailed; }
