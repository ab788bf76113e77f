// The command line of every program of the project, taken by one parser:
// --help (also -h), --version, the options that name the BBS folder and the
// emulator's drives (every program takes them), and a program's own
// options. Long options may be shortened to any unambiguous beginning
// ("--he" for "--help"), and take their value as the next argument or after
// "=" ("--dir=/srv/bbs"); a short option takes it joined as well ("-oDIR").
#pragma once

#include <string>
#include <vector>

// An option of a program besides the ones that every program takes.
struct ProgramOption {
    const char* name;  // "--tree", or a short one: "-o"
    bool takesValue;
};

struct ProgramDescription {
    const char* name;      // the name the program is installed under
    const char* usage;     // CP932 text, whole lines: the usage line, what it does, its own options
    const char* statuses;  // CP932 text, whole lines: its exit statuses
    const ProgramOption* options = nullptr;  // its own options, up to one with a null name
};

// The BBS folder and the drive map as the command line names them, taken
// as they stand; what they mean is found out by the drive map.
struct FolderArguments {
    std::vector<std::string> drives;  // the values of --drive ("C:=/srv/pc98/c"), in order
    bool emulatorConfigGiven = false;
    std::string emulatorConfig;       // --dosbox-conf FILE
    bool folderGiven = false;
    std::string folder;               // --dir PATH
};

// A program's own option as it was given.
struct TakenOption {
    const ProgramOption* option;
    std::string value;  // empty for an option without a value
};

struct CommandLine {
    std::vector<TakenOption> options;  // in the order given
    FolderArguments folder;
};

// The usage text, as message lines: the program's own part, the options of
// every program, the exit statuses. To standard output, or to standard
// error when `onError`.
void printUsage(const ProgramDescription& program, bool onError);

// "<name> 0.1" on standard output.
void printVersion(const ProgramDescription& program);

// Takes every argument, left to right, into `line`. -1 when the run goes
// on; 0 after --help or --version, whose text was written (whether standard
// output took it is for the caller to ask); 2 after an argument that is no
// option, an unknown or ambiguous option, a missing or unwanted value, or
// --dir or --dosbox-conf given twice: a one-line complaint and the usage on
// standard error. Nothing else is read or written.
int takeCommandLine(int argc, char** argv, const ProgramDescription& program, CommandLine& line);

// For programs without options of their own (convert, setup): -1 when the
// run goes on, with the folder arguments in `folder`; else the exit status
// to end with: 0 after --help or --version, 1 when standard output could
// not take their text (said on standard error), 2 after a refusal.
int takeStandardArguments(int argc, char** argv, const ProgramDescription& program, FolderArguments& folder);
