#include "console/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/message_output.h"
#include "store/file_fault.h"

namespace {

bool failed = false;     // a write to standard output failed
int firstCause = 0;      // its errno, 0 when none was given
bool failureSaid = false;

}  // namespace

void noteStandardOutputFault(int cause) {
    if (failed) return;
    failed = true;
    firstCause = cause;
}

bool writeStandardOutput(const char* bytes, size_t count) {
    bool written = std::fwrite(bytes, 1, count, stdout) == count;
    if (!written) noteStandardOutputFault(errno);
    if (std::fflush(stdout) != 0) {
        noteStandardOutputFault(errno);
        written = false;
    }
    return written;
}

bool standardOutputWritten(const char* programName) {
    if (std::fflush(stdout) != 0) noteStandardOutputFault(errno);
    if (std::ferror(stdout) != 0) noteStandardOutputFault(0);
    if (!failed) return true;
    if (!failureSaid) {
        failureSaid = true;
        std::string line = std::string(programName) + ": 標準出力に書き込めませんでした";
        if (firstCause != 0) line += std::string("(") + faultText(firstCause) + ")";
        writeMessageLine(stderr, (line + "。").c_str());
    }
    return false;
}
