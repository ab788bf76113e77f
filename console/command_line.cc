#include "console/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/message_output.h"
#include "console/standard_output.h"

namespace {

constexpr const char* Version = "0.1";
constexpr int GoOn = -1;
constexpr int Done = 0;
constexpr int OutputFailed = 1;
constexpr int Misused = 2;

// Whether `argument` is `option` or an unambiguous abbreviation of it, as
// GNU programs take them ("--he" for "--help"); both options differ from
// the third character on.
bool names(const char* argument, const char* option) {
    size_t length = std::strlen(argument);
    return length >= 3 && length <= std::strlen(option) && std::strncmp(argument, option, length) == 0;
}

// Whether the argument can be shown as it stands inside a CP932 line.
bool plainAscii(const char* text) {
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7E) return false;
    return true;
}

}  // namespace

void printUsage(const ProgramDescription& program, bool onError) {
    FILE* stream = onError ? stderr : stdout;
    std::string line;
    for (const char* p = program.usage; *p; ++p) {
        if (*p != '\n') {
            line += *p;
            continue;
        }
        writeMessageLine(stream, line.c_str());
        line.clear();
    }
    if (!line.empty()) writeMessageLine(stream, line.c_str());
}

void printVersion(const ProgramDescription& program) {
    writeMessageLine(stdout, (std::string(program.name) + " " + Version).c_str());
}

int takeStandardArguments(int argc, char** argv, const ProgramDescription& program) {
    for (int i = 1; i < argc; ++i) {
        if (names(argv[i], "--help")) {
            printUsage(program, false);
            return standardOutputWritten(program.name) ? Done : OutputFailed;
        }
        if (names(argv[i], "--version")) {
            printVersion(program);
            return standardOutputWritten(program.name) ? Done : OutputFailed;
        }
        std::string complaint = std::string(program.name) + ": ";
        if (plainAscii(argv[i]))
            complaint += std::string("使えない引数です: ") + argv[i];
        else
            complaint += "使えない引数があります。";
        writeMessageLine(stderr, complaint.c_str());
        printUsage(program, true);
        return Misused;
    }
    return GoOn;
}
