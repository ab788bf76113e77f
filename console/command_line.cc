#include "console/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/message_output.h"

void printUsage(const ProgramDescription& program, bool onError) {
    FILE* stream = onError ? stderr : stdout;
    std::string usage = program.usage;
    size_t start = 0;
    while (start < usage.size()) {
        size_t end = usage.find('\n', start);
        if (end == std::string::npos) end = usage.size();
        writeMessageLine(stream, usage.substr(start, end - start).c_str());
        start = end + 1;
    }
}

void printVersion(const ProgramDescription& program) {
    std::printf("%s 0.1\n", program.name);
}

int takeStandardArguments(int argc, char** argv, const ProgramDescription& program) {
    if (argc < 2) return -1;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        printUsage(program, false);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        printVersion(program);
        return 0;
    }
    printUsage(program, true);
    return 2;
}
