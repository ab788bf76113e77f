// The command line of every program of the project: --help, --version, and
// the refusal of anything else. The programs work on the files of the
// current directory and take no other arguments.
#pragma once

struct ProgramDescription {
    const char* name;   // the name the program is installed under
    const char* usage;  // CP932 text, whole lines: what it does, its files, its exit statuses
};

// The usage text, as message lines: to standard output, or to standard
// error when `onError`.
void printUsage(const ProgramDescription& program, bool onError);

// "<name> 0.1" on standard output.
void printVersion(const ProgramDescription& program);

// For programs without options: -1 when there are no arguments and the run
// goes on; else the exit status to end with: 0 after --help or --version,
// 1 when standard output could not take their text (said on standard
// error), 2 after any other argument (with a short complaint and the usage
// on standard error).
int takeStandardArguments(int argc, char** argv, const ProgramDescription& program);
