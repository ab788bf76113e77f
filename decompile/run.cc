#include "decompile/run.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/argument_refusal.h"
#include "console/command_line.h"
#include "console/message_output.h"
#include "console/standard_output.h"
#include "convert/convert_texts.h"
#include "decompile/decompiler.h"
#include "decompile/source_files.h"
#include "drives/bbs_folder.h"
#include "store/config_file.h"
#include "store/config_image.h"
#include "store/config_lock.h"
#include "store/dos.h"
#include "store/dos_names.h"
#include "store/lock_report.h"

namespace {

constexpr ProgramOption DecompileOptions[] = {{"--utf8", false}, {"--force", false}, {"-o", true}, {nullptr, false}};

const ProgramDescription Decompile = {
    "orbit-decompile",
    "使い方: orbit-decompile [--utf8] [--force] [-o フォルダ] [オプション]\n"
    "BBS のフォルダの ORBIT.CNF から HOST.TXT、MENU.TXT、BBS.TXT を書き出します\n"
    "（Shift-JIS、CR LF）。ソースに書けず convert で元に戻らないものは一行ずつ表示します。\n"
    "  --utf8                  ソースを UTF-8 で書き出す\n"
    "  --force                 ソースがすでにあっても書き換える\n"
    "  -o フォルダ             ソースをそのフォルダに書き出す\n",
    "終了状態: 0 元に戻るソースを書き出した、1 書き出したが元どおりには戻らない、\n"
    "2 何も書き出さなかった（使い方の誤り、ソースがすでにある、ORBIT.CNF が読めない、書き込みの失敗）\n",
    DecompileOptions,
};

struct Options {
    SourceEncoding encoding = SourceEncoding::ShiftJis;
    bool force = false;
    bool toFolder = false;  // -o given
    std::string folder;
};

void say(FILE* stream, const std::string& text) { writeMessageLine(stream, text.c_str()); }

// Takes the lock of the ORBIT.CNF of the folder the sources go to, so that
// no convert reads them while they are being replaced, or says why not;
// says what was finished for a killed run.
bool lockTheFolder(LockOutcome& outcome) {
    char name[PathLimit];
    if (findDosName(ConfigFileName, name, sizeof name) != 0) std::snprintf(name, sizeof name, "%s", ConfigFileName);
    int16_t locked = lockConfiguration(name, outcome);
    for (const std::string& done : {restoredText(outcome.recovery, ConfigFileName), renamesCompletedText(outcome.recovery)})
        if (!done.empty()) say(stderr, "decompile: " + done + "。");
    if (locked == 0) return true;
    say(stderr, lockRefusalText(outcome, ConfigFileName) + "。ソースは書き出していません。");
    return false;
}

// The current directory's path, for the record of the renames that another
// run may complete from elsewhere; empty when it cannot be had.
std::string currentFolder() {
    char path[PathLimit];
    return ::getcwd(path, sizeof path) != nullptr ? path : "";
}

// -1 to go on; else the exit status.
int takeOptions(int argc, char** argv, Options& options) {
    CommandLine line;
    int status = takeCommandLine(argc, argv, Decompile, line);
    if (status >= 0) return status == 0 ? 0 : DecompileTrouble;
    for (const TakenOption& taken : line.options) {
        const char* name = taken.option->name;
        if (std::strcmp(name, "--utf8") == 0) options.encoding = SourceEncoding::Utf8;
        else if (std::strcmp(name, "--force") == 0) options.force = true;
        else {
            options.toFolder = true;
            options.folder = taken.value;
        }
    }
    // -o names a folder from where decompile was started, also with --dir.
    std::string here;
    if (options.toFolder && !options.folder.empty() && options.folder[0] != '/' &&
        dosServices().workingFolder(here) == 0)
        options.folder = here + "/" + options.folder;
    return enterBbsFolder(line.folder, Decompile.name) == 0 ? -1 : DecompileTrouble;
}

// Lines for the bytes that came back different and that no loss names.
void listUnnamedDifferences(const ConfigurationRecords& original, const ConfigurationRecords& back,
                            DecompiledSources& sources) {
    const char* a = reinterpret_cast<const char*>(&original);
    const char* b = reinterpret_cast<const char*>(&back);
    std::vector<bool> named(ConfigFileSize, false);
    for (const Loss& loss : sources.losses)
        for (long at = loss.offset; at < loss.offset + loss.size; ++at) named[at] = true;
    for (long at = 0; at < ConfigFileSize;) {
        if (a[at] == b[at] || named[at]) {
            ++at;
            continue;
        }
        long start = at;
        while (at < ConfigFileSize && a[at] != b[at] && !named[at]) ++at;
        sources.losses.push_back({start, at - start,
                                  "オフセット " + std::to_string(start) + " からの " +
                                      std::to_string(at - start) + " バイトは元どおりに戻りません。"});
    }
}

// The run up to its exit status, without the word on standard output.
int decompileAndReport(int argc, char** argv) {
    Options options;
    int status = takeOptions(argc, argv, options);
    if (status >= 0) return status;

    // The folder the sources go to is locked for the rest of the run; where
    // it is the folder of the ORBIT.CNF read, before the read, so that a
    // convert there comes wholly before or wholly after.
    LockOutcome lock;
    struct LockedForTheRun {
        ~LockedForTheRun() { unlockConfiguration(); }
    } locked;
    if (!options.toFolder && !lockTheFolder(lock)) return DecompileTrouble;
    auto records = std::make_unique<ConfigurationRecords>();
    std::string name;
    int64_t size = 0;
    ImageRead read = readConfigurationImage(*records, name, size);
    if (read != ImageRead::Read) {
        say(stderr, imageReadMessage(read, name, size));
        return DecompileTrouble;
    }
    DecompiledSources sources = decompileConfiguration(*records, options.encoding);

    std::string texts[SourceFileCount];
    const std::string* cp932[SourceFileCount] = {&sources.hostText, &sources.menuText,
                                                 &sources.boardText};
    for (int i = 0; i < SourceFileCount; ++i)
        if (options.encoding == SourceEncoding::ShiftJis)
            texts[i] = std::move(*cp932[i]);  // written as they are; only the losses are used later
        else if (!encodeSource(*cp932[i], options.encoding, texts[i])) {
            say(stderr, std::string(SourceFileNames[i]) + " を UTF-8 にできません。");
            return DecompileTrouble;
        }

    // What convert makes of the sources, read as they will be written.
    SourceTexts back;
    std::string* readBack[SourceFileCount] = {&back.hostText, &back.menuText, &back.boardText};
    // Shift-JIS texts are lent to the conversion and taken back after it.
    bool lent = options.encoding == SourceEncoding::ShiftJis;
    for (int i = 0; i < SourceFileCount; ++i)
        if (lent)
            *readBack[i] = std::move(texts[i]);
        else if (!decodeUtf8Source(texts[i], *readBack[i]))
            *readBack[i] = std::string();
    auto converted = std::make_unique<ConfigurationRecords>();
    ConvertReport report;
    int16_t convertedBack = convertTexts(back, *converted, report);
    for (int i = 0; lent && i < SourceFileCount; ++i) texts[i] = std::move(*readBack[i]);
    if (convertedBack != 0) {
        say(stderr, "書き出すソースを convert が読めません（ソースは書き出していません）:");
        say(stderr, report.lines);
        return DecompileTrouble;
    }
    bool exact = std::memcmp(records.get(), converted.get(), sizeof *records) == 0;
    if (!exact) listUnnamedDifferences(*records, *converted, sources);

    if (options.toFolder && ::chdir(options.folder.c_str()) != 0) {
        say(stderr, options.folder + " に移れません（ソースは書き出していません）。");
        return DecompileTrouble;
    }
    if (options.toFolder && !lockTheFolder(lock)) return DecompileTrouble;
    std::string inTheWay;
    if (!options.force && findSourceInTheWay(inTheWay) != 0) {
        say(stderr, inTheWay + " がすでにあります。書き換えるには --force を付けてください。");
        return DecompileTrouble;
    }
    std::string failed;
    if (writeSourceFiles(texts, currentFolder(), lock.lockFile, failed) != 0) {
        say(stderr, failed + " が書き込めません。ソースは書き出していません。");
        return DecompileTrouble;
    }

    if (exact) {
        say(stdout, "HOST.TXT、MENU.TXT、BBS.TXT を書き出しました。");
        return DecompileExact;
    }
    for (const Loss& loss : sources.losses) say(stdout, loss.text);
    say(stdout, "HOST.TXT、MENU.TXT、BBS.TXT を書き出しましたが、上の " +
                    std::to_string(sources.losses.size()) +
                    " 件はソースに書けないため、convert しても元の ORBIT.CNF には戻りません。");
    return DecompileInexact;
}

}  // namespace

int runDecompile(int argc, char** argv) {
    int status = decompileAndReport(argc, argv);
    // A report that did not reach standard output leaves the user without
    // the list of losses, or without the word that the sources are exact.
    return standardOutputWritten(Decompile.name) ? status : DecompileTrouble;
}
