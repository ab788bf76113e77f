#include "console/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/argument_refusal.h"
#include "console/message_output.h"
#include "console/standard_output.h"

namespace {

constexpr const char* VersionNumber = "0.1";
constexpr int GoOn = -1;
constexpr int Answered = 0;
constexpr int OutputFailed = 1;
constexpr int Misused = 2;

// The options of every program, in the order the usage lists them.
enum class Common { None, Help, Version, Folder, Drive, EmulatorConfig };
struct CommonOption {
    const char* name;
    bool takesValue;
    Common meaning;
};
constexpr CommonOption CommonOptions[] = {
    {"--help", false, Common::Help},          {"-h", false, Common::Help},
    {"--version", false, Common::Version},    {"--dir", true, Common::Folder},
    {"--drive", true, Common::Drive},         {"--dosbox-conf", true, Common::EmulatorConfig},
};

// What every program's usage says of the options above.
constexpr const char* CommonUsage =
    "  --dir フォルダ          BBS のフォルダ: Linux のフォルダか、割り当てた\n"
    "                          ドライブの X:\\...（ないときは現在のフォルダ）\n"
    "  --drive X:=パス         ドライブ X: をそのフォルダかディスクイメージとする\n"
    "                          （ドライブごとに何度でも）\n"
    "  --dosbox-conf ファイル  エミュレーターの設定ファイルの [autoexec] の\n"
    "                          mount と imgmount からドライブを取る\n"
    "  -h, --help              この説明を表示する\n"
    "  --version               版を表示する\n"
    "環境変数 ORBIT_DRIVES: ドライブの割り当て（C:=/srv/pc98/c;D:=/srv/pc98/d）。\n"
    "同じドライブには --drive、--dosbox-conf、ORBIT_DRIVES の順に先のものを\n"
    "使います。\n";

// One option that an argument can name: a common one or the program's own.
struct Candidate {
    const char* name;
    bool takesValue;
    Common meaning;                // Common::None for the program's own
    const ProgramOption* own;
};

std::vector<Candidate> candidatesOf(const ProgramDescription& program) {
    std::vector<Candidate> all;
    for (const CommonOption& option : CommonOptions)
        all.push_back({option.name, option.takesValue, option.meaning, nullptr});
    if (program.options != nullptr)
        for (const ProgramOption* own = program.options; own->name != nullptr; ++own)
            all.push_back({own->name, own->takesValue, Common::None, own});
    return all;
}

void printText(FILE* stream, const char* text) {
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p != '\n') {
            line += *p;
            continue;
        }
        writeMessageLine(stream, line.c_str());
        line.clear();
    }
    if (!line.empty()) writeMessageLine(stream, line.c_str());
}

int complain(const ProgramDescription& program, const std::string& complaint) {
    writeMessageLine(stderr, (std::string(program.name) + ": " + complaint).c_str());
    printUsage(program, true);
    return Misused;
}

// The option that `argument` names, as GNU programs take them: a long one
// by its whole name or by a beginning that no other long option shares, a
// short one by its name (a short option's value may follow it joined).
// `name` receives the part before "=" of a long option, `joined` what
// follows "=" or a short option's name, `hasJoined` whether there was any.
// Null for no option; `ambiguous` lists the options a beginning fits.
const Candidate* optionNamed(const std::vector<Candidate>& candidates, const char* argument, std::string& name,
                             std::string& joined, bool& hasJoined, std::string& ambiguous) {
    hasJoined = false;
    if (std::strncmp(argument, "--", 2) == 0 && argument[2] != '\0') {
        const char* equals = std::strchr(argument, '=');
        name = equals != nullptr ? std::string(argument, equals) : std::string(argument);
        if (equals != nullptr) {
            joined = equals + 1;
            hasJoined = true;
        }
        if (name == "--") return nullptr;
        for (const Candidate& candidate : candidates)
            if (name == candidate.name) return &candidate;
        const Candidate* found = nullptr;
        int fits = 0;
        for (const Candidate& candidate : candidates) {
            if (std::strncmp(candidate.name, "--", 2) != 0 || std::strncmp(candidate.name, name.c_str(), name.size()) != 0)
                continue;
            if (!ambiguous.empty()) ambiguous += ", ";
            ambiguous += candidate.name;
            found = &candidate;
            ++fits;
        }
        if (fits == 1) ambiguous.clear();
        return fits == 1 ? found : nullptr;
    }
    if (argument[0] == '-' && argument[1] != '\0' && argument[1] != '-') {
        for (const Candidate& candidate : candidates) {
            size_t length = std::strlen(candidate.name);
            if (candidate.name[1] == '-' || std::strncmp(argument, candidate.name, length) != 0) continue;
            if (argument[length] == '\0' || candidate.takesValue) {
                name = candidate.name;
                joined = argument + length;
                hasJoined = argument[length] != '\0';
                return &candidate;
            }
        }
    }
    return nullptr;
}

// Puts a common option's value where it belongs. False (with the
// complaint made) when it may be given only once and was given before.
bool takeCommon(const ProgramDescription& program, const Candidate& option, const std::string& value,
                FolderArguments& folder) {
    switch (option.meaning) {
    case Common::Drive: folder.drives.push_back(value); return true;
    case Common::Folder:
        if (folder.folderGiven) break;
        folder.folderGiven = true;
        folder.folder = value;
        return true;
    case Common::EmulatorConfig:
        if (folder.emulatorConfigGiven) break;
        folder.emulatorConfigGiven = true;
        folder.emulatorConfig = value;
        return true;
    default: return true;
    }
    complain(program, std::string(option.name) + " は一度だけ指定できます。");
    return false;
}

}  // namespace

void printUsage(const ProgramDescription& program, bool onError) {
    FILE* stream = onError ? stderr : stdout;
    printText(stream, program.usage);
    printText(stream, CommonUsage);
    printText(stream, program.statuses);
}

void printVersion(const ProgramDescription& program) {
    writeMessageLine(stdout, (std::string(program.name) + " " + VersionNumber).c_str());
}

int takeCommandLine(int argc, char** argv, const ProgramDescription& program, CommandLine& line) {
    std::vector<Candidate> candidates = candidatesOf(program);
    for (int i = 1; i < argc; ++i) {
        std::string name, value, ambiguous;
        bool hasJoined = false;
        const Candidate* option = optionNamed(candidates, argv[i], name, value, hasJoined, ambiguous);
        if (option == nullptr && !ambiguous.empty())
            return complain(program, name + " がどのオプションか決まりません（" + ambiguous + "）。");
        if (option == nullptr) {
            refuseArgument(program, argv[i]);
            return Misused;
        }
        if (!option->takesValue && hasJoined)
            return complain(program, std::string(option->name) + " は値を取りません。");
        if (option->takesValue && !hasJoined) {
            if (i + 1 >= argc) return complain(program, std::string(option->name) + " には値が要ります。");
            value = argv[++i];
        }
        if (option->meaning == Common::Help) {
            printUsage(program, false);
            return Answered;
        }
        if (option->meaning == Common::Version) {
            printVersion(program);
            return Answered;
        }
        if (option->own != nullptr) line.options.push_back({option->own, value});
        else if (!takeCommon(program, *option, value, line.folder)) return Misused;
    }
    return GoOn;
}

int takeStandardArguments(int argc, char** argv, const ProgramDescription& program, FolderArguments& folder) {
    CommandLine line;
    int status = takeCommandLine(argc, argv, program, line);
    if (status == Answered && !standardOutputWritten(program.name)) return OutputFailed;
    folder = line.folder;
    return status;
}
