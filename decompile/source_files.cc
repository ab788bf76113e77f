#include "decompile/source_files.h"

#include <cerrno>
#include <vector>

#include "store/config_lock.h"
#include "store/dos.h"
#include "store/dos_names.h"
#include "store/file_names.h"
#include "store/held_signals.h"
#include "store/run_record.h"
#include "store/temporary_files.h"

const char* const SourceFileNames[SourceFileCount] = {"HOST.TXT", "MENU.TXT", "BBS.TXT"};

namespace {

constexpr size_t LongestName = 256;
constexpr uint16_t WriteChunk = 32768;

// One source on its way into place: its new file, and the name its old one
// steps aside to so that a failure can put it back. The names take the room
// they need (a name's whole room of PathLimit bytes, six of them for each
// source, would be a page of stack apiece).
struct SourceFile {
    std::string target;      // the name it takes
    std::string temporary;   // the new file, until it takes the name
    std::string kept;        // where the old file steps aside to
    std::string trash;       // a new file's way out when the set is undone
    bool made = false;       // the new file is there, ours to remove
    bool hadOld = false;     // a file stands under the name
    bool keeping = false;    // `kept` is made, for the old file to step aside to
    bool aside = false;      // the old file is at `kept`
    bool placed = false;     // the new file has the name
    bool skipped = false;    // not written at all (an update leaves it)
    std::string backup;      // the old text's new file, until it takes the backup's name
    std::string backupName;
    bool backedUp = false;   // `backup` is there, ours to remove
};

// A new file beside `like`, created and opened, its name in `name`: the
// handle, or NoHandle.
int16_t createBeside(const std::string& like, std::string& name) {
    char made[PathLimit];
    int16_t handle = createTemporaryBeside(like.c_str(), 0600, made, sizeof made);
    if (handle != NoHandle) name = made;
    return handle;
}

bool writeWhole(int16_t handle, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        size_t left = text.size() - done;
        uint16_t count = static_cast<uint16_t>(left < WriteChunk ? left : WriteChunk);
        if (writeBlock(handle, text.data() + done, count) != count) return false;
        done += count;
    }
    return true;
}

// Writes `text` to a new file beside `like`, synced, with the permission bits
// of the file `modeOf` names (or those of any new file). Whether it was;
// `made` says whether the new file `name` is there.
bool writeBeside(const std::string& like, const std::string& modeOf, const std::string& text, std::string& name,
                 bool& made) {
    DosServices& dos = dosServices();
    int16_t handle = createBeside(like, name);
    if (handle == NoHandle) return false;
    made = true;
    FileStatus old;
    uint32_t mode = dos.fileStatus(modeOf.c_str(), true, old) == 0 ? old.mode : dos.newFileMode();
    bool written = dos.changeMode(handle, mode) == 0 && writeWhole(handle, text) && dos.syncFile(handle) == 0;
    return closeFile(handle) == 0 && written;
}

// Writes the new file beside the target, synced: a new source is made as
// any new file, a replaced one keeps the permission bits of the file it
// replaces. Whether it was.
bool makeNewFile(SourceFile& file, const std::string& text) {
    return writeBeside(file.target, file.target, text, file.temporary, file.made);
}

// One that cannot be removed stays recorded, with the lock file that holds
// the record, for the next run to remove.
void removeOurs(const std::string& name) {
    if (dosServices().removeFile(name.c_str()) == 0 || errno == ENOENT) forgetTemporaryFile(name.c_str());
    else keepLockFile();
}

// Removes the new files not in place and the names made for old files that
// did not step aside.
void removeLeftovers(SourceFile (&files)[SourceFileCount]) {
    for (SourceFile& file : files) {
        if (file.made && !file.placed) removeOurs(file.temporary);
        if (file.keeping && !file.aside) removeOurs(file.kept);
        if (file.backedUp) removeOurs(file.backup);
    }
}

// The renames that put every old file back and take every new one that had
// no old file away again: from the state the forward renames stopped in.
std::vector<std::string> renamesBack(SourceFile (&files)[SourceFileCount]) {
    std::vector<std::string> pairs;
    for (SourceFile& file : files) {
        if (file.aside) {
            pairs.insert(pairs.end(), {file.kept, file.target});
        } else if (file.placed && !file.hadOld) {
            char trash[PathLimit];
            if (nameTemporaryBeside(file.target.c_str(), trash, sizeof trash) != 0) continue;
            file.trash = trash;
            pairs.insert(pairs.end(), {file.target, file.trash});
        }
    }
    return pairs;
}

// Undoes the renames after one failed, the signals held. The record of the
// renames forward gives way to that of the renames back in one step, so that
// a run killed on the way is completed backwards by the next run.
void putOldFilesBack(SourceFile (&files)[SourceFileCount], const std::string& forward, const char* folder) {
    DosServices& dos = dosServices();
    std::vector<std::string> pairs = renamesBack(files);
    if (pairs.empty()) dropPending(PendingKind::Rename, forward, true);
    else replacePending(PendingKind::Rename, forward, pairs, true);
    bool allBack = true;
    for (SourceFile& file : files) {
        if (file.aside) {
            if (dos.renameFile(file.kept.c_str(), file.target.c_str()) != 0) {
                allBack = false;
                continue;
            }
            file.aside = false;
            file.keeping = false;
            forgetTemporaryFile(file.kept.c_str());
        } else if (file.placed && !file.hadOld) {
            if (file.trash.empty() || dos.renameFile(file.target.c_str(), file.trash.c_str()) != 0) {
                allBack = false;
                continue;
            }
            file.placed = false;
            removeOurs(file.trash);
        }
    }
    removeLeftovers(files);
    dos.syncFolder(folder);
    // A rename back that failed is left, with its record, to the next run.
    if (!allBack) {
        keepLockFile();
        return;
    }
    // Whichever of the two records is still pending (the forward one, when
    // it could not give way) is done with.
    if (!pairs.empty()) dropPending(PendingKind::Rename, pairs[0], true);
    dropPending(PendingKind::Rename, forward, true);
}

}  // namespace

int16_t findSourceInTheWay(std::string& found) {
    for (const char* name : SourceFileNames) {
        char existing[LongestName];
        if (findDosName(name, existing, sizeof existing) != 0) {
            found = name;
            return -1;
        }
        if (dosServices().fileExists(existing)) {
            found = existing;
            return -1;
        }
    }
    return 0;
}

int16_t writeSourceFiles(const std::string (&texts)[SourceFileCount], const std::string& folder,
                         const char* recordName, std::string& failed, SourceWriting* writing) {
    DosServices& dos = dosServices();
    SourceFile files[SourceFileCount];
    SourceWriting all;
    if (writing == nullptr) writing = &all;
    const char* folderName = folder.empty() ? "." : folder.c_str();
    auto giveUp = [&](const std::string& name) {
        failed = name;
        removeLeftovers(files);
        return static_cast<int16_t>(-1);
    };
    for (int i = 0; i < SourceFileCount; ++i) {
        files[i].skipped = !writing->write[i];
        if (files[i].skipped) continue;
        char found[LongestName];
        if (findDosName(SourceFileNames[i], found, sizeof found) != 0) return giveUp(SourceFileNames[i]);
        SourceFile& file = files[i];
        file.target = folder.empty() ? std::string(found) : folder + "/" + found;
        if (file.target.size() >= PathLimit) return giveUp(SourceFileNames[i]);
        if (!makeNewFile(file, texts[i])) return giveUp(SourceFileNames[i]);
        // The old text, beside the backup's name, for the same set of renames.
        if (writing->backup[i] == nullptr) continue;
        char backupName[PathLimit];
        if (siblingName(file.target.c_str(), "BAK", backupName, sizeof backupName) != 0)
            return giveUp(baseNameOf(file.target.c_str()));
        file.backupName = backupName;
        if (!writeBeside(file.backupName, file.target, *writing->backup[i], file.backup, file.backedUp))
            return giveUp(baseNameOf(file.backupName.c_str()));
    }
    if (!writing->write[0] && !writing->write[1] && !writing->write[2]) return 0;
    // The files already there step aside under names of their own first, so
    // that a rename that fails can put every one of them back.
    for (SourceFile& file : files) {
        if (file.skipped) continue;
        FileStatus old;
        file.hadOld = dos.fileStatus(file.target.c_str(), false, old) == 0;
        if (!file.hadOld && errno != ENOENT) return giveUp(baseNameOf(file.target.c_str()));
        if (!file.hadOld) continue;
        int16_t handle = createBeside(file.target, file.kept);
        if (handle == NoHandle) return giveUp(baseNameOf(file.target.c_str()));
        file.keeping = true;
        closeFile(handle);
    }
    // Every new name on the disk, then the record of the renames to come: a
    // run killed from here on is completed by the next one.
    if (dos.syncFolder(folderName) != 0) return giveUp(folderName);
    std::vector<std::string> pairs;
    for (SourceFile& file : files)
        if (!file.skipped) pairs.insert(pairs.end(), {file.temporary, file.target});
    for (SourceFile& file : files)
        if (file.backedUp) pairs.insert(pairs.end(), {file.backup, file.backupName});
    if (addPending(PendingKind::Rename, pairs, true) != 0) return giveUp(recordName);

    // The renames, one step for the user: no signal ends the run among them.
    HeldSignals held;
    const char* failing = nullptr;
    for (SourceFile& file : files) {
        if (failing == nullptr && file.hadOld) {
            if (dos.renameFile(file.target.c_str(), file.kept.c_str()) == 0) file.aside = true;
            else failing = baseNameOf(file.target.c_str());
        }
    }
    for (SourceFile& file : files) {
        if (failing != nullptr) break;
        if (file.skipped) continue;
        if (dos.renameFile(file.temporary.c_str(), file.target.c_str()) != 0) {
            failing = baseNameOf(file.target.c_str());
        } else {
            file.placed = true;
            forgetTemporaryFile(file.temporary.c_str());
        }
    }
    if (failing == nullptr && dos.syncFolder(folderName) != 0) failing = folderName;
    if (failing != nullptr) {
        failed = failing;
        putOldFilesBack(files, pairs[0], folderName);
        return -1;
    }
    // The backups take their names last: one that cannot leaves the sources
    // written, and is said. The folder is synced again only when they
    // changed it.
    bool backupsMoved = false;
    for (SourceFile& file : files) {
        if (!file.backedUp) continue;
        backupsMoved = true;
        if (dos.renameFile(file.backup.c_str(), file.backupName.c_str()) == 0) {
            file.backedUp = false;
            forgetTemporaryFile(file.backup.c_str());
        } else {
            writing->failedBackups += (writing->failedBackups.empty() ? "" : ", ") + std::string(baseNameOf(file.backupName.c_str()));
            removeOurs(file.backup);
            file.backedUp = false;
        }
    }
    if (backupsMoved) dos.syncFolder(folderName);
    dropPending(PendingKind::Rename, pairs[0], true);
    for (SourceFile& file : files)
        if (file.aside) removeOurs(file.kept);
    return 0;
}
