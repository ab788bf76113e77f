// The command lines of the programs: usage, version and the standard
// options of a program that takes no others.
#pragma once

struct ProgramDescription {
    const char* name;   // "convert", "decompile", ...
    const char* usage;  // CP932 text, whole lines
};

// The usage on standard output, or on standard error when `onError`.
void printUsage(const ProgramDescription& program, bool onError);

// "<name> 0.1" on standard output.
void printVersion(const ProgramDescription& program);

// For programs without options: -1 to go on; else the exit status to end
// with (0 after --help or --version; 2 after any other argument, with the
// usage on standard error).
int takeStandardArguments(int argc, char** argv, const ProgramDescription& program);
