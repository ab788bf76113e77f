#include "store/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "store/dos.h"
#include "store/file_fault.h"
#include "store/file_names.h"
#include "store/held_signals.h"
#include "store/run_record.h"
#include "store/save_journal.h"
#include "store/target_file.h"
#include "store/temporary_files.h"

const char* const ConfigFileName = "ORBIT.CNF";

namespace {

// Why an entry that is not a regular file cannot be loaded or saved.
int notAFile(FileKind kind) { return kind == FileKind::Directory ? EISDIR : NotARegularFile; }


// Where each record lies in the file image, in file order: host, board I/O,
// menus, boards.
struct RecordSpan {
    long offset;
    size_t size;
};
constexpr RecordSpan RecordSpans[4] = {
    {HostOffset, sizeof(HostConfig)},
    {BoardIoOffset, sizeof(BoardIoConfig)},
    {MenusOffset, MaxMenus * sizeof(MenuEntry)},
    {BoardsOffset, MaxBoards * sizeof(BoardEntry)},
};
// Whether the spans follow each other without a gap and fill the file, so
// that the records written one after another are the file image.
constexpr bool spansFillTheFile() {
    long end = 0;
    for (const RecordSpan& span : RecordSpans) {
        if (span.offset != end) return false;
        end += static_cast<long>(span.size);
    }
    return end == ConfigFileSize;
}
static_assert(spansFillTheFile());

// The records of a configuration, in the file order of RecordSpans. A save
// writes them from where they lie: no copy of the image is made, which
// would cost a run a dozen fresh pages of memory.
struct FileOrderRecords {
    const void* parts[4];
};

FileOrderRecords inFileOrder(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                         const BoardIoConfig& boardIo) {
    return {{&host, &boardIo, menus, boards}};
}

// What a save works on: the file that a symbolic link leads to, opened for
// writing when it exists, its folder and its backup name.
struct SaveTarget : TargetFile {
    char backup[PathLimit];
};

// A save in place that failed and could not be undone, or whose journal
// could not be marked done after it was undone: its journal is still
// pending, and the next save of this run finishes it first.
bool unfinishedWrite = false;
bool unfinishedRestored = false;
JournalRef unfinished;

// Writes all `count` bytes at the handle's position. A write that makes no
// progress counts as a full disk. 0, or -1 with errno.
int16_t writeWhole(int16_t handle, const char* bytes, size_t count) {
    while (count > 0) {
        uint16_t piece = count > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count);
        int32_t put = writeBlock(handle, bytes, piece);
        if (put < 0) return -1;
        if (put == 0) {
            errno = ENOSPC;
            return -1;
        }
        bytes += put;
        count -= static_cast<size_t>(put);
    }
    return 0;
}

// Writes the file image: the records, one after another, from where they
// lie, in one go where the system allows; what a short write left, piece
// by piece. 0, or -1 with errno.
int16_t writeRecords(int16_t handle, const FileOrderRecords& records) {
    WritePiece pieces[4];
    for (int i = 0; i < 4; ++i) pieces[i] = {records.parts[i], static_cast<uint16_t>(RecordSpans[i].size)};
    int32_t put = dosServices().writePieces(handle, pieces, 4);
    if (put < 0) return -1;
    size_t done = static_cast<size_t>(put);
    for (int i = 0; i < 4; ++i) {
        size_t size = RecordSpans[i].size;
        if (done >= size) {
            done -= size;
            continue;
        }
        if (writeWhole(handle, static_cast<const char*>(records.parts[i]) + done, size - done) != 0) return -1;
        done = 0;
    }
    return 0;
}

// Closes a handle, keeping the errno of an earlier failure.
void closeQuietly(int16_t handle) {
    int error = errno;
    closeFile(handle);
    errno = error;
}

// Removes a temporary file of ours that will not be renamed into place.
void dropTemporary(const char* name) {
    int error = errno;
    dosServices().removeFile(name);
    forgetTemporaryFile(name);
    errno = error;
}

// The hard links of the file that are the user's: every one but our own
// backup, which may still share the file after an interrupted save.
uint64_t usersLinks(const SaveTarget& target) {
    FileStatus backup;
    uint64_t links = target.status.linkCount;
    if (links > 1 && dosServices().fileStatus(target.backup, false, backup) == 0 &&
        backup.device == target.status.device && backup.inode == target.status.inode)
        --links;
    return links;
}

// Gives a new file the permission bits, owner and group of the file it
// stands in for. -1 with errno when the owner or group cannot be given.
int16_t takeIdentity(int16_t handle, const SaveTarget& target, uint32_t mode) {
    DosServices& dos = dosServices();
    FileStatus made;
    if (dos.handleStatus(handle, made) != 0) return -1;
    if (target.exists && (made.owner != target.status.owner || made.group != target.status.group) &&
        dos.changeOwner(handle, target.status.owner, target.status.group) != 0)
        return -1;
    return dos.changeMode(handle, mode);
}

// Writes the whole of the target's old bytes into a new file beside `name`
// and renames that over `name`, so that `name` is whole at any moment. Their
// size and check sum go to `size` and `sum`. 0, or -1 with errno.
int16_t copyOver(const SaveTarget& target, const char* name, int64_t& size, uint64_t& sum) {
    DosServices& dos = dosServices();
    char temporary[PathLimit];
    int16_t from = dos.openFileNoWait(target.path, AccessRead);
    if (from == NoHandle) return -1;
    FileStatus source;
    if (dos.handleStatus(from, source) != 0) {
        closeQuietly(from);
        return -1;
    }
    int16_t to = createTemporaryBeside(name, 0600, temporary, sizeof temporary);
    if (to == NoHandle) {
        closeQuietly(from);
        return -1;
    }
    // The copy takes the mode; the owner is taken when it can be given.
    int16_t result = dos.changeMode(to, target.status.mode);
    if (result == 0 && target.exists) {
        FileStatus made;
        if (dos.handleStatus(to, made) == 0 &&
            (made.owner != target.status.owner || made.group != target.status.group)) {
            int error = errno;
            dos.changeOwner(to, target.status.owner, target.status.group);
            errno = error;
        }
    }
    size = source.size;
    sum = FnvStart;
    if (result == 0) result = copyBytes(from, to, source.size, &sum);
    if (result == 0) result = dos.syncFile(to);
    closeQuietly(from);
    if (closeFile(to) != 0) result = -1;
    if (result == 0) result = dos.renameFile(temporary, name);
    if (result != 0) {
        dropTemporary(temporary);
        return -1;
    }
    forgetTemporaryFile(temporary);
    return 0;
}

// Keeps the file as it is now as the backup: a second link of the same
// file where the file system allows it (an atomic save leaves it to the
// backup alone), a copy otherwise or when `copyOnly`. The backup name is
// replaced in one step either way, so it is whole at any moment.
void keepBackup(SaveOutcome& outcome, const SaveTarget& target, bool copyOnly, int64_t& size, uint64_t& sum) {
    DosServices& dos = dosServices();
    outcome.backupMade = false;
    // Already the backup (a save cut short after linking it): renaming a
    // link over another link of the same file would do nothing.
    FileStatus backup;
    if (!copyOnly && dos.fileStatus(target.backup, false, backup) == 0 &&
        backup.device == target.status.device && backup.inode == target.status.inode) {
        outcome.backupMade = true;
        return;
    }
    if (!copyOnly) {
        char linked[PathLimit];
        if (nameTemporaryBeside(target.backup, linked, sizeof linked) == 0) {
            if (dos.linkFile(target.path, linked) == 0 && dos.renameFile(linked, target.backup) == 0) {
                forgetTemporaryFile(linked);
                outcome.backupMade = true;
                return;
            }
            dropTemporary(linked);
        }
    }
    if (copyOver(target, target.backup, size, sum) == 0) {
        outcome.backupMade = true;
        return;
    }
    outcome.backupFault = errno;
}

int16_t failSave(SaveOutcome& outcome, int cause) {
    outcome.fault = cause;
    return -1;
}

// The atomic replacement: the image goes to a new file beside the target,
// synced, then renamed over it; the folder is synced after. -1 with
// `inPlace` set when the new file cannot be what the old one is (the folder
// refuses new files, the owner or group cannot be given): nothing was
// changed and the caller writes in place.
int16_t replaceAtomically(SaveOutcome& outcome, const SaveTarget& target, const FileOrderRecords& records, bool& inPlace) {
    DosServices& dos = dosServices();
    inPlace = false;
    char temporary[PathLimit];
    int16_t handle = createTemporaryBeside(target.path, 0600, temporary, sizeof temporary);
    if (handle == NoHandle) {
        inPlace = target.exists && (errno == EACCES || errno == EPERM);
        return failSave(outcome, errno);
    }
    uint32_t mode = target.exists ? target.status.mode : dos.newFileMode();
    if (takeIdentity(handle, target, mode) != 0) {
        inPlace = target.exists && errno == EPERM;
        closeQuietly(handle);
        dropTemporary(temporary);
        return failSave(outcome, errno);
    }
    if (writeRecords(handle, records) != 0 || dos.syncFile(handle) != 0) {
        closeQuietly(handle);
        dropTemporary(temporary);
        return failSave(outcome, errno);
    }
    if (closeFile(handle) != 0) {
        dropTemporary(temporary);
        return failSave(outcome, errno);
    }
    int64_t size;
    uint64_t sum;
    if (target.exists) keepBackup(outcome, target, false, size, sum);
    if (dos.renameFile(temporary, target.path) != 0) {
        dropTemporary(temporary);
        return failSave(outcome, errno);
    }
    forgetTemporaryFile(temporary);
    outcome.replaced = true;
    if (dos.syncFolder(target.folder) != 0) return failSave(outcome, errno);
    return 0;
}

// Keeps the old bytes in a journal, synced, and marks it pending: the backup
// with an entry in the lock file where both can be had, else the state
// folder's journal. 0, or -1 with errno: nothing was written over the file.
int16_t startJournal(SaveOutcome& outcome, const SaveTarget& target, JournalRef& ref) {
    DosServices& dos = dosServices();
    int64_t size = 0;
    uint64_t sum = 0;
    keepBackup(outcome, target, true, size, sum);
    if (outcome.backupMade && recordAttached()) {
        ref = JournalRef{target.backup, 0, size, sum, target.path, target.status.device, target.status.inode,
                         dos.clockNow()};
        // The backup's name must be on the disk before the entry is.
        if (dos.syncFolder(target.folder) != 0) return -1;
        return addPending(PendingKind::Journal, journalFields(ref), true);
    }
    return writeStateJournal(target.handle, target.path, target.status, ref);
}

// The journal is no longer pending: the write it guarded is done or undone.
int16_t endJournal(const JournalRef& ref) {
    if (ref.offset == 0) return dropPending(PendingKind::Journal, ref.journal, true);
    return removeStateJournal(ref);
}

// Undoes a failed write in place from its journal; what cannot be finished
// now stays pending for the next save or the next run.
void undoInPlace(SaveOutcome& outcome, const JournalRef& ref) {
    int error = errno;
    bool restored = restoreFromJournal(ref) == 0;
    outcome.restored = restored;
    outcome.damaged = !restored;
    if (!restored || endJournal(ref) != 0) {
        unfinishedWrite = true;
        unfinishedRestored = restored;
        unfinished = ref;
    }
    errno = error;
}

// The in-place write over the open file: space reserved, the old bytes kept
// in a journal, then the whole image from the start, cut and synced, with
// the signals that end a run held back until the file is whole again.
int16_t writeInPlace(SaveOutcome& outcome, const SaveTarget& target, const FileOrderRecords& records) {
    DosServices& dos = dosServices();
    outcome.inPlace = true;
    // A full disk fails here, before anything is written.
    if (dos.reserveSpace(target.handle, ConfigFileSize) != 0) return failSave(outcome, errno);
    JournalRef ref;
    if (startJournal(outcome, target, ref) != 0) return failSave(outcome, errno);
    HeldSignals held;
    // A write of no bytes cuts the file at the position reached.
    if (dos.seekFile(target.handle, 0) != 0 || writeRecords(target.handle, records) != 0 ||
        writeBlock(target.handle, nullptr, 0) != 0 || dos.syncFile(target.handle) != 0) {
        int cause = errno;
        undoInPlace(outcome, ref);
        return failSave(outcome, cause);
    }
    // Left pending, the journal would undo this save at the next run: when
    // it cannot be marked done, the old bytes go back now, so that what is
    // said stays true.
    if (ref.offset != 0) {
        if (dos.removeFile(ref.journal.c_str()) != 0 && errno != ENOENT) {
            int cause = errno;
            undoInPlace(outcome, ref);
            return failSave(outcome, cause);
        }
        outcome.replaced = true;
        // Written, but the journal's end not known to be on the disk.
        char folder[PathLimit];
        folderOf(ref.journal.c_str(), folder, sizeof folder);
        return dos.syncFolder(folder) == 0 ? 0 : failSave(outcome, errno);
    }
    if (endJournal(ref) != 0) {
        int cause = errno;
        undoInPlace(outcome, ref);
        return failSave(outcome, cause);
    }
    outcome.replaced = true;
    return 0;
}

// Finds the file to write and opens an existing one for writing. 0, or -1
// with the cause set.
int16_t prepareTarget(SaveOutcome& outcome, const char* fileName, SaveTarget& target) {
    if (openTarget(fileName, AccessReadWrite, target) != 0 ||
        siblingName(target.path, "BAK", target.backup, sizeof target.backup) != 0) {
        closeTarget(target);
        return failSave(outcome, errno);
    }
    return 0;
}

// A failed write in place of this run that could not be undone then is
// undone before anything else is written. 0, or -1 with the cause set.
int16_t finishUnfinished(SaveOutcome& outcome) {
    if (!unfinishedWrite) return 0;
    // A journal that is gone was finished by the lock's taker meanwhile.
    if (!unfinishedRestored && restoreFromJournal(unfinished) != 0 && errno != ENOENT) return failSave(outcome, errno);
    unfinishedRestored = true;
    if (endJournal(unfinished) != 0) return failSave(outcome, errno);
    unfinishedWrite = false;
    return 0;
}

// Whether the state folder could hold a journal: it is there and ours, or
// it is not made yet and the nearest folder on its way takes new names.
bool stateFolderUsable() {
    DosServices& dos = dosServices();
    char folder[PathLimit] = "";
    if (dos.stateFolder(folder, sizeof folder, false) == 0) return true;
    if (errno != ENOENT || folder[0] == '\0') return false;
    std::string at = folder;
    for (;;) {
        char parent[PathLimit];
        folderOf(at.c_str(), parent, sizeof parent);
        if (at == parent) return false;
        FileStatus status;
        if (dos.fileStatus(parent, true, status) == 0)
            return status.kind == FileKind::Directory && dos.mayWrite(parent) == 0;
        if (errno != ENOENT) return false;
        at = parent;
    }
}

}  // namespace

int16_t checkSaveable(const char* fileName) {
    DosServices& dos = dosServices();
    // The save's own first step: the file found through its links and
    // opened for writing, which writes nothing.
    SaveTarget target;
    if (openTarget(fileName, AccessReadWrite, target) != 0) return -1;
    closeTarget(target);
    if (siblingName(target.path, "BAK", target.backup, sizeof target.backup) != 0) return -1;
    bool folderTakesNames = dos.mayWrite(target.folder) == 0;
    int folderFault = errno;
    // A new file is made in the folder; an existing one whose folder takes
    // no names is written in place (see saveConfiguration).
    if (!target.exists) {
        if (folderTakesNames) return 0;
        errno = folderFault;
        return -1;
    }
    if (folderTakesNames || stateFolderUsable()) return 0;
    errno = NoJournalHome;
    return -1;
}

void assembleConfigurationImage(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                                const BoardIoConfig& boardIo, char* image) {
    const FileOrderRecords records = inFileOrder(host, menus, boards, boardIo);
    for (int i = 0; i < 4; ++i)
        std::memcpy(image + RecordSpans[i].offset, records.parts[i], RecordSpans[i].size);
}

int16_t saveConfiguration(const char* fileName, const HostConfig& host, const MenuEntry* menus,
                          const BoardEntry* boards, const BoardIoConfig& boardIo, SaveOutcome& outcome) {
    outcome = SaveOutcome{};
    const FileOrderRecords records = inFileOrder(host, menus, boards, boardIo);
    if (finishUnfinished(outcome) != 0) return -1;

    SaveTarget target;
    if (prepareTarget(outcome, fileName, target) != 0) return -1;

    int16_t result = 0;
    bool inPlace = !target.exists ? false : usersLinks(target) > 1;
    if (!inPlace) {
        result = replaceAtomically(outcome, target, records, inPlace);
        if (inPlace) outcome.fault = 0;
    }
    if (inPlace) result = writeInPlace(outcome, target, records);
    if (target.handle != NoHandle && closeFile(target.handle) != 0 && result == 0 && outcome.inPlace)
        result = failSave(outcome, errno);
    if (result != 0) errno = outcome.fault;
    return result;
}

int32_t readConfigurationImage(const char* fileName, char* out, int64_t* fileSize) {
    DosServices& dos = dosServices();
    // Opened without waiting, so that a FIFO or a device cannot hold the
    // program; anything but a regular file is then refused.
    int16_t handle = dos.openFileNoWait(fileName, AccessRead);
    if (handle == NoHandle) return -1;
    FileStatus status;
    bool known = dos.handleStatus(handle, status) == 0;
    if (!known || status.kind != FileKind::Regular) {
        int cause = known ? notAFile(status.kind) : errno;
        closeFile(handle);
        errno = cause;
        return -1;
    }

    long have = 0;
    int cause = 0;
    while (have < ConfigFileSize) {
        int32_t got = readBlock(handle, out + have, static_cast<uint16_t>(ConfigFileSize - have));
        if (got < 0) cause = errno;
        if (got <= 0) break;
        have += got;
    }
    // A longer file's rest is never read: its size is what fstat says.
    int64_t size = have < ConfigFileSize ? have : std::max<int64_t>(status.size, have);
    if (fileSize != nullptr) *fileSize = size;
    closeFile(handle);
    errno = cause;
    return cause != 0 ? -1 : static_cast<int32_t>(have);
}

int16_t loadConfiguration(const char* fileName, HostConfig& host, MenuEntry* menus, BoardEntry* boards,
                          BoardIoConfig& boardIo, int64_t* fileSize) {
    static char loaded[ConfigFileSize];
    int64_t size = 0;
    int32_t result = readConfigurationImage(fileName, loaded, &size);
    if (result < 0) {
        // Nothing touched when there is no file; the cause stays in errno.
        if (errno != ENOENT && fileSize != nullptr) *fileSize = size;
        return -1;
    }
    if (fileSize != nullptr) *fileSize = size;
    takeRecordsFromImage(loaded, size, host, menus, boards, boardIo);
    return 0;
}

void takeRecordsFromImage(const char* image, int64_t fileSize, HostConfig& host, MenuEntry* menus,
                          BoardEntry* boards, BoardIoConfig& boardIo) {
    long have = fileSize < ConfigFileSize ? static_cast<long>(fileSize) : ConfigFileSize;
    // Only the bytes the file gave replace the records' bytes.
    void* records[4] = {&host, &boardIo, menus, boards};
    for (int i = 0; i < 4; ++i) {
        const RecordSpan& span = RecordSpans[i];
        if (have <= span.offset) break;
        size_t cover = static_cast<size_t>(have - span.offset);
        std::memcpy(records[i], image + span.offset, cover < span.size ? cover : span.size);
    }
}

