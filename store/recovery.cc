#include "store/recovery.h"

#include <cerrno>
#include <cstring>

#include "store/dos.h"
#include "store/file_names.h"
#include "store/save_journal.h"

namespace {

bool isRegularFile(const std::string& path) {
    FileStatus status;
    return dosServices().fileStatus(path.c_str(), false, status) == 0 && status.kind == FileKind::Regular;
}

// The renames of one set, each done unless its new file is gone already.
void completeRenames(const PendingEntry& entry, Recovery& report) {
    DosServices& dos = dosServices();
    std::string folder;
    for (size_t i = 0; i + 1 < entry.fields.size(); i += 2) {
        const std::string& from = entry.fields[i];
        if (!isRegularFile(from)) continue;
        if (dos.renameFile(from.c_str(), entry.fields[i + 1].c_str()) == 0) ++report.renamesCompleted;
        char name[PathLimit];
        folderOf(entry.fields[i + 1].c_str(), name, sizeof name);
        folder = name;
    }
    if (!folder.empty()) dos.syncFolder(folder.c_str());
}

// Writes the old bytes back, unless the file was changed by someone else
// after the killed run (or is gone, or another file took its name): then
// it is theirs as it stands, and the journal is kept and named instead.
int16_t restore(JournalRef ref, bool stateJournal, Recovery& report) {
    FileStatus status;
    bool there = dosServices().fileStatus(ref.target.c_str(), true, status) == 0;
    if (!there && errno != ENOENT) return -1;
    if (!there || !leftAsJournalled(ref, status)) {
        if (stateJournal && keepStateJournal(ref) != 0) return -1;
        report.kept = ref.journal;
        return 0;
    }
    if (restoreFromJournal(ref) != 0) return -1;
    report.restored = true;
    report.journal = ref.journal;
    return 0;
}

// A path of the record as this run reaches it: one that the killed run
// wrote relative to its own folder (the lock file's) is taken from there.
std::string inFolder(const std::string& path, const char* folder) {
    if (path.empty() || path[0] == '/' || std::strcmp(folder, ".") == 0) return path;
    return std::string(folder) + "/" + path;
}

void placePaths(std::vector<PendingEntry>& entries, const char* folder) {
    for (PendingEntry& entry : entries) {
        for (size_t i = 0; i < entry.fields.size(); ++i) {
            bool path = entry.kind == PendingKind::Rename || i == 0 ||
                        (entry.kind == PendingKind::Journal && i == 4);
            if (path) entry.fields[i] = inFolder(entry.fields[i], folder);
        }
    }
}

}  // namespace

int16_t finishKilledRun(std::vector<PendingEntry> entries, const char* recordFolder, const TargetFile& target,
                        Recovery& report) {
    report = Recovery{};
    placePaths(entries, recordFolder);
    for (const PendingEntry& entry : entries)
        if (entry.kind == PendingKind::Rename) completeRenames(entry, report);
    for (const PendingEntry& entry : entries) {
        JournalRef ref;
        if (entry.kind == PendingKind::Journal && journalFromFields(entry.fields, ref) && restore(ref, false, report) != 0)
            return -1;
    }
    // A journal of the state folder, of a run that held no lock file.
    JournalRef ref;
    if (target.exists && target.status.kind == FileKind::Regular &&
        findStateJournal(target.path, target.status.device, target.status.inode, ref)) {
        if (restore(ref, true, report) != 0) return -1;
        if (report.restored) removeStateJournal(ref);
    }
    for (const PendingEntry& entry : entries) {
        if (entry.kind != PendingKind::Temporary || entry.fields.size() != 1) continue;
        if (isRegularFile(entry.fields[0]) && dosServices().removeFile(entry.fields[0].c_str()) == 0)
            ++report.temporariesRemoved;
    }
    return 0;
}
