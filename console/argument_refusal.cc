#include "console/argument_refusal.h"

#include <cstdio>
#include <string>

#include "console/message_output.h"

void refuseArgument(const ProgramDescription& program, const char* argument) {
    bool plain = true;
    for (const char* p = argument; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7E) plain = false;
    std::string complaint = std::string(program.name) + ": " +
                            (plain ? std::string("使えない引数です: ") + argument : "使えない引数があります。");
    writeMessageLine(stderr, complaint.c_str());
    printUsage(program, true);
}
