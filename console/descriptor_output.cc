#include "console/descriptor_output.h"

#include <unistd.h>

#include <cerrno>

namespace {

bool outputFailed = false;

}  // namespace

void writeAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t put = ::write(fd, bytes, count);
        if (put <= 0) {
            if (put < 0 && errno == EINTR) continue;
            outputFailed = true;
            return;
        }
        bytes += put;
        count -= static_cast<size_t>(put);
    }
}

bool consoleOutputFailed() { return outputFailed; }
