#include "console/message_console.h"

#include <cstdio>

#include "console/message_output.h"

void MessageConsole::write(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n') {
            pending += bytes[i];
            continue;
        }
        writeMessageLine(stdout, pending.c_str());
        pending.clear();
    }
}

void MessageConsole::flush() {
    if (pending.empty()) return;
    writeMessageLine(stdout, pending.c_str());
    pending.clear();
}

void startMessageConsole() {
    static MessageConsole console;
    static ScopedConsoleDevice inForce(console);
}

bool messageOutputFailed() {
    std::fflush(stdout);
    std::fflush(stderr);
    return std::ferror(stdout) != 0 || std::ferror(stderr) != 0;
}
