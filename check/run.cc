#include "check/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "check/checks.h"
#include "check/menu_tree.h"
#include "check/path_existence.h"
#include "check/source_check.h"
#include "console/argument_refusal.h"
#include "console/command_line.h"
#include "console/message_output.h"
#include "console/standard_output.h"
#include "drives/bbs_folder.h"
#include "store/config_file.h"
#include "store/config_image.h"
#include "store/config_lock.h"
#include "store/dos_names.h"
#include "store/lock_report.h"

namespace {

constexpr ProgramOption CheckOptions[] = {{"--tree", false}, {"--dot", false}, {"--sources", false}, {nullptr, false}};

const ProgramDescription Check = {
    "orbit-check",
    "使い方: orbit-check [--tree | --dot | --sources] [オプション]\n"
    "BBS のフォルダの ORBIT.CNF を調べ、ホストがつまずく項目を一行ずつ表示します。\n"
    "  --tree                  メニュー1 からのメニューの木を表示する\n"
    "  --dot                   同じ木を Graphviz の DOT 形式（UTF-8）で出す\n"
    "  --sources               HOST.TXT、MENU.TXT、BBS.TXT を調べ、誤りをすべて「ファイル:行:桁:」\n"
    "                          の形で表示する（誤りがなければ、そのソースから作る設定も調べる）\n",
    "終了状態: 0 誤りなし（注意は数えない）、1 誤りあり、\n"
    "2 使い方の誤り、ORBIT.CNF（--sources ではソース）がない、読めない、または 49706 バイトでない\n",
    CheckOptions,
};

enum class Output { Report, Tree, Dot, Sources };

// Control bytes of the names and texts of a foreign ORBIT.CNF, made visible
// as cat -v shows them ("^[" for ESC), so that none reaches the terminal.
// No byte below 0x20 is the second byte of a double-byte character.
std::string visible(const std::string& text) {
    std::string out;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += '^';
            out += static_cast<char>(byte ^ 0x40);
        } else {
            out += c;
        }
    }
    return out;
}

void say(FILE* stream, const std::string& text, bool flush = true) {
    writeMessageLine(stream, visible(text).c_str(), flush);
}

// Takes the lock of ORBIT.CNF for a moment, so that what a killed run of
// any program left under way is finished (and said) before the file is
// read; a lock that another run holds leaves the file to be read as it is.
// -1 to go on; else the exit status.
int finishKilledRuns() {
    char name[PathLimit];
    if (findDosName(ConfigFileName, name, sizeof name) != 0) return -1;  // the read says why
    LockOutcome outcome;
    int16_t locked = lockConfiguration(name, outcome);
    for (const std::string& done : {restoredText(outcome.recovery, ConfigFileName), renamesCompletedText(outcome.recovery)})
        if (!done.empty()) say(stderr, "check: " + done + "。");
    if (locked == 0) {
        unlockConfiguration();
        return -1;
    }
    // A lock file that is no lock file, or a save in place that cannot be
    // undone, leaves nothing trustworthy to read; one that only this user
    // may not write is another user's, and the file is read as it is.
    bool notOurs = outcome.fault == EACCES || outcome.fault == EPERM || outcome.fault == EROFS;
    if ((outcome.lockFileInTheWay && !notOurs) || outcome.restoreFailed) {
        say(stderr, "check: " + lockRefusalText(outcome, ConfigFileName) + "。");
        return CheckTrouble;
    }
    return -1;
}

// With a drive map, whether the paths of `records` are there.
std::vector<Finding> pathsThere(const ConfigurationRecords& records) {
    const BbsFolder& folder = bbsFolder();
    if (folder.drives.drives.empty()) return {};
    return checkPathsExist(records, folder.drives, {folder.dosPath, folder.linuxPath});
}

// check --sources: the report of the sources, or why they cannot be read.
int checkSources() {
    SourceCheck check = checkSourceFiles(pathsThere);
    if (!check.trouble.empty()) {
        say(stderr, check.trouble);
        return CheckTrouble;
    }
    for (const std::string& line : check.lines) say(stdout, line);
    return check.faults == 0 ? CheckClean : CheckFaults;
}

// The run up to its exit status, without the word on standard output.
int checkAndReport(int argc, char** argv) {
    CommandLine arguments;
    int taken = takeCommandLine(argc, argv, Check, arguments);
    if (taken >= 0) return taken == 0 ? CheckClean : CheckTrouble;
    Output output = Output::Report;
    for (const TakenOption& option : arguments.options) {
        if (output != Output::Report) {
            refuseArgument(Check, option.option->name);
            return CheckTrouble;
        }
        output = std::strcmp(option.option->name, "--tree") == 0  ? Output::Tree
                 : std::strcmp(option.option->name, "--dot") == 0 ? Output::Dot
                                                                  : Output::Sources;
    }
    if (enterBbsFolder(arguments.folder, Check.name, FolderUse::Checks) != 0) return CheckTrouble;

    int status = finishKilledRuns();
    if (status >= 0) return status;
    if (output == Output::Sources) return checkSources();
    auto records = std::make_unique<ConfigurationRecords>();
    std::string name;
    int64_t size = 0;
    ImageRead read = readConfigurationImage(*records, name, size);
    if (read != ImageRead::Read) {
        say(stderr, imageReadMessage(read, name, size));
        return CheckTrouble;
    }

    if (output == Output::Tree) {
        // The lines of a tree or a report go out in whole buffers, not one
        // write each; the end of the run flushes the rest.
        for (const std::string& line : menuTreeLines(*records)) say(stdout, line, false);
        return CheckClean;
    }
    if (output == Output::Dot) {
        std::string dot = menuGraphDot(*records);
        writeStandardOutput(dot.data(), dot.size());
        return CheckClean;
    }

    int faults = 0, notes = 0;
    std::vector<Finding> findings = checkConfiguration(*records);
    // Whether the paths are there can be told only through a drive map.
    std::vector<Finding> more = pathsThere(*records);
    findings.insert(findings.end(), more.begin(), more.end());
    for (const Finding& finding : findings) {
        say(stdout, (finding.fault ? "" : "注意 ") + shownWithImages(finding.text), false);
        ++(finding.fault ? faults : notes);
    }
    say(stdout, "誤り " + std::to_string(faults) + " 件、注意 " + std::to_string(notes) + " 件");
    return faults == 0 ? CheckClean : CheckFaults;
}

}  // namespace

int runCheck(int argc, char** argv) {
    int status = checkAndReport(argc, argv);
    // A report, tree or usage that did not reach standard output leaves
    // nothing to go by: trouble, whatever was found.
    return standardOutputWritten(Check.name) ? status : CheckTrouble;
}
