#include "store/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/dos.h"
#include "store/file_fault.h"
#include "store/file_names.h"
#include "store/temporary_files.h"

const char* const ConfigFileName = "ORBIT.CNF";

namespace {

// Why an entry that is not a regular file cannot be loaded or saved.
int notAFile(FileKind kind) { return kind == FileKind::Directory ? EISDIR : NotARegularFile; }

SaveOutcome outcome;
int loadFault = 0;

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

// What a save works on: the file that a symbolic link leads to, its folder,
// its backup name and what it is now.
struct SaveTarget {
    char path[PathLimit];
    char folder[PathLimit];
    char backup[PathLimit];
    bool exists = false;
    FileStatus status;
};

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

// Writes the file image: the records, one after another. 0, or -1 with errno.
int16_t writeRecords(int16_t handle, const FileOrderRecords& records) {
    for (int i = 0; i < 4; ++i)
        if (writeWhole(handle, static_cast<const char*>(records.parts[i]), RecordSpans[i].size) != 0)
            return -1;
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

// Removes what killed runs left: our temporary files beside the file and
// beside its backup. Only regular files of exactly our names are touched.
void removeLeftTemporaries(const SaveTarget& target) {
    DosServices& dos = dosServices();
    std::vector<std::string> names;
    if (dos.listFolder(target.folder, names) != 0) return;
    bool bare = std::strcmp(target.folder, ".") == 0;
    for (const std::string& name : names) {
        if (!isTemporaryName(name.c_str(), baseNameOf(target.path)) &&
            !isTemporaryName(name.c_str(), baseNameOf(target.backup)))
            continue;
        std::string path = bare ? name : std::string(target.folder) + "/" + name;
        FileStatus status;
        if (dos.fileStatus(path.c_str(), false, status) == 0 && status.kind == FileKind::Regular)
            dos.removeFile(path.c_str());
    }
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

// Writes the whole of `source` (its old bytes) into a new file beside
// `name` and renames that over `name`, so that `name` is whole at any
// moment. 0, or -1 with errno.
int16_t copyOver(const char* source, const char* name, const SaveTarget& target) {
    DosServices& dos = dosServices();
    char temporary[PathLimit];
    int16_t from = dos.openFileNoWait(source, AccessRead);
    if (from == NoHandle) return -1;
    int16_t to = dos.createSiblingFile(name, temporary, sizeof temporary);
    if (to == NoHandle) {
        closeQuietly(from);
        return -1;
    }
    noteTemporaryFile(temporary);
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
    char chunk[4096];
    while (result == 0) {
        int32_t got = readBlock(from, chunk, sizeof chunk);
        if (got < 0) result = -1;
        if (got <= 0) break;
        result = writeWhole(to, chunk, static_cast<size_t>(got));
    }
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
void keepBackup(const SaveTarget& target, bool copyOnly) {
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
        // The lock is held and left temporaries are gone: this name is free.
        char linked[PathLimit];
        if (std::strlen(target.backup) + sizeof ".LINKED" <= sizeof linked) {
            std::strcpy(linked, target.backup);
            std::strcat(linked, ".LINKED");  // a temporary name of ours
            if (dos.linkFile(target.path, linked) == 0) {
                noteTemporaryFile(linked);
                if (dos.renameFile(linked, target.backup) == 0) {
                    forgetTemporaryFile(linked);
                    outcome.backupMade = true;
                    return;
                }
                dropTemporary(linked);
            }
        }
    }
    if (copyOver(target.path, target.backup, target) == 0) {
        outcome.backupMade = true;
        return;
    }
    outcome.backupFault = errno;
}

int16_t failSave(int cause) {
    outcome.fault = cause;
    return -1;
}

// The atomic replacement: the image goes to a new file beside the target,
// synced, then renamed over it; the folder is synced after. -1 with
// `inPlace` set when the new file cannot be what the old one is (the folder
// refuses new files, the owner or group cannot be given): nothing was
// changed and the caller writes in place.
int16_t replaceAtomically(const SaveTarget& target, const FileOrderRecords& records, bool& inPlace) {
    DosServices& dos = dosServices();
    inPlace = false;
    char temporary[PathLimit];
    int16_t handle = dos.createSiblingFile(target.path, temporary, sizeof temporary);
    if (handle == NoHandle) {
        inPlace = target.exists && (errno == EACCES || errno == EPERM);
        return failSave(errno);
    }
    noteTemporaryFile(temporary);
    uint32_t mode = target.exists ? target.status.mode : dos.newFileMode();
    if (takeIdentity(handle, target, mode) != 0) {
        inPlace = target.exists && errno == EPERM;
        closeQuietly(handle);
        dropTemporary(temporary);
        return failSave(errno);
    }
    if (writeRecords(handle, records) != 0 || dos.syncFile(handle) != 0) {
        closeQuietly(handle);
        dropTemporary(temporary);
        return failSave(errno);
    }
    if (closeFile(handle) != 0) {
        dropTemporary(temporary);
        return failSave(errno);
    }
    if (target.exists) keepBackup(target, false);
    if (dos.renameFile(temporary, target.path) != 0) {
        dropTemporary(temporary);
        return failSave(errno);
    }
    forgetTemporaryFile(temporary);
    outcome.replaced = true;
    if (dos.syncFolder(target.folder) != 0) return failSave(errno);
    return 0;
}

// The in-place write over the open file: the old bytes first kept as a
// copy, then the whole image from the start, cut and synced.
int16_t writeInPlace(const SaveTarget& target, const FileOrderRecords& records, int16_t handle) {
    outcome.inPlace = true;
    keepBackup(target, true);
    // Without a backup the old bytes would be lost to a write that fails
    // part-way: that is only taken where the folder refuses the backup, and
    // never after the disk has just failed to take one.
    int refused = outcome.backupFault;
    if (refused != 0 && refused != EACCES && refused != EPERM && refused != EROFS) return failSave(refused);
    // The backup's name must be on the disk before the file is touched.
    if (outcome.backupMade && dosServices().syncFolder(target.folder) != 0) return failSave(errno);
    // A write of no bytes cuts the file at the position reached.
    if (writeRecords(handle, records) != 0 || writeBlock(handle, nullptr, 0) != 0 ||
        dosServices().syncFile(handle) != 0)
        return failSave(errno);
    outcome.replaced = true;
    return 0;
}

// Finds the file to write and opens an existing one for writing. The
// handle, NoHandle for a new file, or -1 in `result` with the cause set.
int16_t prepareTarget(const char* fileName, SaveTarget& target, int16_t& result) {
    DosServices& dos = dosServices();
    result = -1;
    if (resolveLinks(fileName, target.path, sizeof target.path) != 0 ||
        siblingName(target.path, "BAK", target.backup, sizeof target.backup) != 0) {
        failSave(errno);
        return NoHandle;
    }
    folderOf(target.path, target.folder, sizeof target.folder);
    if (dos.fileStatus(target.path, false, target.status) != 0) {
        if (errno != ENOENT) failSave(errno);
        else result = 0;
        return NoHandle;
    }
    if (target.status.kind != FileKind::Regular) {
        failSave(notAFile(target.status.kind));
        return NoHandle;
    }
    // An existing file that this process may not write is refused, as the
    // in-place write on DOS would be.
    int16_t handle = dos.openFileNoWait(target.path, AccessReadWrite);
    if (handle == NoHandle) {
        failSave(errno);
        return NoHandle;
    }
    FileStatus opened;
    bool known = dos.handleStatus(handle, opened) == 0;
    if (!known || opened.kind != FileKind::Regular) {
        failSave(known ? notAFile(opened.kind) : errno);
        closeQuietly(handle);
        return NoHandle;
    }
    target.status = opened;
    target.exists = true;
    result = 0;
    return handle;
}

}  // namespace

void assembleConfigurationImage(const HostConfig& host, const MenuEntry* menus, const BoardEntry* boards,
                                const BoardIoConfig& boardIo, char* image) {
    const FileOrderRecords records = inFileOrder(host, menus, boards, boardIo);
    for (int i = 0; i < 4; ++i)
        std::memcpy(image + RecordSpans[i].offset, records.parts[i], RecordSpans[i].size);
}

const SaveOutcome& lastSaveOutcome() { return outcome; }

int16_t saveConfiguration(const char* fileName, const HostConfig& host, const MenuEntry* menus,
                          const BoardEntry* boards, const BoardIoConfig& boardIo) {
    outcome = SaveOutcome{};
    const FileOrderRecords records = inFileOrder(host, menus, boards, boardIo);

    SaveTarget target;
    int16_t result;
    int16_t handle = prepareTarget(fileName, target, result);
    if (result != 0) return -1;
    removeLeftTemporaries(target);

    bool inPlace = !target.exists ? false : usersLinks(target) > 1;
    if (!inPlace) {
        result = replaceAtomically(target, records, inPlace);
        if (inPlace) outcome.fault = 0;
    }
    if (inPlace) result = writeInPlace(target, records, handle);
    if (handle != NoHandle && closeFile(handle) != 0 && result == 0 && outcome.inPlace)
        result = failSave(errno);
    return result;
}

int32_t readConfigurationImage(const char* fileName, char* out, int64_t* fileSize) {
    loadFault = 0;
    DosServices& dos = dosServices();
    // Opened without waiting, so that a FIFO or a device cannot hold the
    // program; anything but a regular file is then refused.
    int16_t handle = dos.openFileNoWait(fileName, AccessRead);
    if (handle == NoHandle) {
        loadFault = errno;
        return -1;
    }
    FileStatus status;
    bool known = dos.handleStatus(handle, status) == 0;
    if (!known || status.kind != FileKind::Regular) {
        loadFault = known ? notAFile(status.kind) : errno;
        closeQuietly(handle);
        return -1;
    }

    long have = 0;
    int32_t result = 0;
    while (have < ConfigFileSize) {
        int32_t got = readBlock(handle, out + have, static_cast<uint16_t>(ConfigFileSize - have));
        if (got < 0) {
            loadFault = errno;
            result = -1;
        }
        if (got <= 0) break;
        have += got;
    }
    // A longer file's rest is never read: its size is what fstat says.
    int64_t size = have < ConfigFileSize ? have : std::max<int64_t>(status.size, have);
    if (fileSize != nullptr) *fileSize = size;
    closeFile(handle);
    return result < 0 ? -1 : static_cast<int32_t>(have);
}

int16_t loadConfiguration(const char* fileName, HostConfig& host, MenuEntry* menus, BoardEntry* boards,
                          BoardIoConfig& boardIo, int64_t* fileSize) {
    static char loaded[ConfigFileSize];
    int64_t size = 0;
    int32_t result = readConfigurationImage(fileName, loaded, &size);
    if (result < 0 && loadFault == ENOENT) return -1;  // nothing touched
    if (fileSize != nullptr) *fileSize = size;
    if (result >= 0) takeRecordsFromImage(loaded, size, host, menus, boards, boardIo);
    return result < 0 ? -1 : 0;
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

int lastLoadFault() { return loadFault; }
