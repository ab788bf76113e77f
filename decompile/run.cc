#include "decompile/run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
#include "decompile/source_update.h"
#include "drives/bbs_folder.h"
#include "store/config_file.h"
#include "store/config_image.h"
#include "store/config_lock.h"
#include "store/dos.h"
#include "store/dos_names.h"
#include "store/file_names.h"
#include "store/lock_report.h"

namespace {

constexpr ProgramOption DecompileOptions[] = {{"--utf8", false},   {"--crlf", false}, {"--force", false},
                                             {"--update", false}, {"-o", true},      {nullptr, false}};

const ProgramDescription Decompile = {
    "orbit-decompile",
    "使い方: orbit-decompile [--utf8] [--crlf] [--force | --update] [-o フォルダ] [オプション]\n"
    "BBS のフォルダの ORBIT.CNF から HOST.TXT、MENU.TXT、BBS.TXT を書き出します\n"
    "（Shift-JIS、CR LF）。ソースに書けず convert で元に戻らないものは一行ずつ表示します。\n"
    "  --utf8                  ソースを UTF-8 で書き出す（行末は LF）\n"
    "  --crlf                  行末を CR LF にする\n"
    "  --force                 ソースがすでにあっても書き換える\n"
    "  --update                今あるソースに書き込む（コメント、並び、書き方、符号化と行末は\n"
    "                          そのまま、値の違う項目だけを書き換え、元のソースは .BAK に残す）\n"
    "  -o フォルダ             ソースをそのフォルダに書き出す（最後のフォルダがなければ作る）\n",
    "終了状態: 0 元に戻るソースを書き出した、1 書き出したが元どおりには戻らない、\n"
    "2 何も書き出さなかった（使い方の誤り、ソースがすでにある、ORBIT.CNF が読めない、書き込みの失敗）\n",
    DecompileOptions,
};

struct Options {
    SourceEncoding encoding = SourceEncoding::ShiftJis;
    bool encodingAsked = false;
    bool crlf = false;
    bool force = false;
    bool update = false;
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
        if (std::strcmp(name, "--utf8") == 0) options.encoding = SourceEncoding::Utf8, options.encodingAsked = true;
        else if (std::strcmp(name, "--crlf") == 0) options.crlf = true;
        else if (std::strcmp(name, "--update") == 0) options.update = true;
        else if (std::strcmp(name, "--force") == 0) options.force = true;
        else {
            options.toFolder = true;
            options.folder = taken.value;
        }
    }
    if (options.update && (options.encodingAsked || options.crlf)) {
        say(stderr, "--update は各ソースの符号化と行末を保ちます。--utf8、--crlf とは使えません。");
        return DecompileTrouble;
    }
    // -o names a folder from where decompile was started, also with --dir.
    std::string here;
    if (options.toFolder && !options.folder.empty() && options.folder[0] != '/' &&
        dosServices().workingFolder(here) == 0)
        options.folder = here + "/" + options.folder;
    // With -o the BBS folder is only read.
    FolderUse use = options.toFolder ? FolderUse::Reads : FolderUse::Writes;
    return enterBbsFolder(line.folder, Decompile.name, use) == 0 ? -1 : DecompileTrouble;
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

// The sources' names as they are on disk, "、" between them: those `which`
// says, or all three.
std::string namesOnDisk(const bool* which = nullptr, bool backups = false) {
    std::string names;
    for (int i = 0; i < SourceFileCount; ++i) {
        if (which != nullptr && !which[i]) continue;
        char found[PathLimit];
        if (findDosName(SourceFileNames[i], found, sizeof found) != 0) std::snprintf(found, sizeof found, "%s", SourceFileNames[i]);
        char backup[PathLimit];
        if (backups && siblingName(found, "BAK", backup, sizeof backup) == 0) std::snprintf(found, sizeof found, "%s", backup);
        names += (names.empty() ? "" : "、") + std::string(found);
    }
    return names;
}

// Goes into the folder the sources go to, making it when only its last
// part is missing. Whether the run is there.
bool enterFolder(const Options& options) {
    if (!options.toFolder) return true;
    const char* folder = options.folder.c_str();
    if (::chdir(folder) == 0) return true;
    if (errno == ENOENT && ::mkdir(folder, 0777) == 0 && ::chdir(folder) == 0) return true;
    say(stderr, options.folder + " に移れません（ソースは書き出していません）。");
    return false;
}

// decompile --update in the current directory, which is locked: the
// configuration written into the sources there.
int updateAndReport(const ConfigurationRecords& records, const LockOutcome& lock) {
    SourceDocument documents[SourceFileCount];
    const SourceDocument* present[SourceFileCount] = {};
    for (int i = 0; i < SourceFileCount; ++i) {
        std::string found;
        int16_t read = readSourceDocument(SourceFileNames[i], documents[i], found);
        if (read == SourceMissing) continue;
        if (read != 0) {
            say(stderr, (read == SourceAmbiguous ? std::string(SourceFileNames[i]) + " と大文字・小文字だけが違うファイルが複数あります: " + found
                         : read == SourceNotRegular ? found + " は通常のファイルではありません"
                                                    : found + " が読み込めません") +
                            "（ソースは書き換えていません）。");
            return DecompileTrouble;
        }
        present[i] = &documents[i];
    }
    auto goal = std::make_unique<ConfigurationRecords>();
    SourceUpdate update = updateSources(present, records, *goal);
    if (!update.fault.empty()) {
        say(stderr, update.fault + " には convert が読めないところがあります。check --sources で確かめてください"
                                   "（ソースは書き換えていません）。");
        return DecompileTrouble;
    }
    DecompiledSources listed;
    listed.losses = update.losses;
    bool exact = std::memcmp(&records, goal.get(), sizeof records) == 0;
    if (!exact) listUnnamedDifferences(records, *goal, listed);

    SourceWriting writing;
    bool backedUp[SourceFileCount] = {};
    for (int i = 0; i < SourceFileCount; ++i) {
        writing.write[i] = update.changed[i];
        backedUp[i] = update.changed[i] && present[i] != nullptr;
        if (backedUp[i]) writing.backup[i] = &documents[i].bytes;
    }
    std::string failed;
    if (writeSourceFiles(update.texts, currentFolder(), lock.lockFile, failed, &writing) != 0) {
        say(stderr, failed + " が書き込めません。ソースは書き換えていません。");
        return DecompileTrouble;
    }
    if (!writing.failedBackups.empty())
        say(stderr, writing.failedBackups + " を作れませんでした（ソースは書き換えました）。");
    std::string done;
    if (update.changed[0] || update.changed[1] || update.changed[2]) {
        done = namesOnDisk(update.changed) + " を書き換えました";
        if (backedUp[0] || backedUp[1] || backedUp[2])
            done += "（元のソースは " + namesOnDisk(backedUp, true) + " に残しました）";
    } else {
        done = "ソースはすでに ORBIT.CNF のとおりです。どれも書き換えていません";
    }
    if (exact) {
        say(stdout, done + "。");
        return DecompileExact;
    }
    for (const Loss& loss : listed.losses) say(stdout, loss.text);
    say(stdout, done + "が、上の " + std::to_string(listed.losses.size()) +
                    " 件はソースに書けないため、convert しても元の ORBIT.CNF には戻りません。");
    return DecompileInexact;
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
    auto records = std::make_unique_for_overwrite<ConfigurationRecords>();  // the read fills every byte
    std::string name;
    int64_t size = 0;
    ImageRead read = readConfigurationImage(*records, name, size);
    if (read != ImageRead::Read) {
        say(stderr, imageReadMessage(read, name, size));
        return DecompileTrouble;
    }
    if (options.update) {
        if (!enterFolder(options)) return DecompileTrouble;
        if (options.toFolder && !lockTheFolder(lock)) return DecompileTrouble;
        return updateAndReport(*records, lock);
    }
    DecompiledSources sources = decompileConfiguration(*records, options.encoding);

    std::string texts[SourceFileCount];
    std::string* cp932[SourceFileCount] = {&sources.hostText, &sources.menuText, &sources.boardText};
    // Only the losses are used later: each text is moved (Shift-JIS) or
    // given up once encoded.
    for (int i = 0; i < SourceFileCount; ++i) {
        if (options.encoding == SourceEncoding::ShiftJis) {
            texts[i] = std::move(*cp932[i]);
            continue;
        }
        if (!encodeSource(*cp932[i], options.encoding, texts[i])) {
            say(stderr, std::string(SourceFileNames[i]) + " を UTF-8 にできません。");
            return DecompileTrouble;
        }
        std::string().swap(*cp932[i]);
    }
    // UTF-8 sources end their lines as Linux tools and git expect, unless
    // asked for CR LF: each CR before an LF goes, in place.
    bool lineFeeds = options.encoding == SourceEncoding::Utf8 && !options.crlf;
    for (int i = 0; i < SourceFileCount && lineFeeds; ++i) {
        std::string& text = texts[i];
        size_t kept = 0;
        for (size_t at = 0; at < text.size(); ++at)
            if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) text[kept++] = text[at];
        text.resize(kept);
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
    auto converted = std::make_unique_for_overwrite<ConfigurationRecords>();  // convertTexts fills every byte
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

    if (!enterFolder(options)) return DecompileTrouble;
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
    // A BBS folder on a disk image: the image takes the three, or stays as it was.
    if (saveBbsFolderIntoImage(failed) != 0) {
        say(stderr, failed + "。ソースは書き出していません。");
        return DecompileTrouble;
    }

    if (exact) {
        say(stdout, namesOnDisk() + " を書き出しました。");
        return DecompileExact;
    }
    for (const Loss& loss : sources.losses) say(stdout, loss.text);
    say(stdout, namesOnDisk() + " を書き出しましたが、上の " +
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
