#include "store/config_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/dos.h"
#include "store/file_fault.h"
#include "store/held_signals.h"
#include "store/run_record.h"
#include "store/target_file.h"

namespace {

// A holder may remove the lock file between our open and our lock; then
// the lock is taken again on the file of that name, a few times at most.
constexpr int MostAttempts = 8;
constexpr size_t LongestRecord = 65536;

int16_t heldHandle = NoHandle;
int heldTimes = 0;  // lockConfiguration calls not yet given back by unlockConfiguration
bool removeOnUnlock = false;
char heldName[PathLimit];
volatile sig_atomic_t lockFileHeld = 0;  // heldName is ours to remove
// The lock file's identity, for the signal path's check that it is ours.
volatile uint64_t heldDevice = 0;
volatile uint64_t heldInode = 0;
// Whether our process id is in the lock file: one whose first write failed
// is known ours by its identity alone.
volatile sig_atomic_t recordWritten = 0;

int16_t refuse(LockOutcome& outcome, int cause) {
    outcome.fault = cause;
    return -1;
}

int16_t refuseLockFile(LockOutcome& outcome, int cause) {
    outcome.lockFileInTheWay = true;
    return refuse(outcome, cause);
}

// The process id that the holder wrote into the lock file, or 0.
long readHolder(int16_t handle) {
    char text[24];
    int32_t got = dosServices().readAt(handle, 0, text, sizeof text - 1);
    if (got <= 0) return 0;
    text[got] = '\0';
    char* end = nullptr;
    long id = std::strtol(text, &end, 10);
    return end != text && id > 0 ? id : 0;
}

// The whole text of the lock file: a killed holder's record.
std::string readRecord(int16_t handle) {
    std::string text;
    char chunk[4096];
    int32_t got;
    while (text.size() < LongestRecord &&
           (got = dosServices().readAt(handle, static_cast<int64_t>(text.size()), chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(got));
    return text;
}

// Whether another run holds the lock of `name`, found by taking it and
// letting it go at once; the holder is noted. `holdsId`: the file is a lock
// file with the holder's id in it. A file that cannot be opened or locked
// holds no run's lock.
bool lockedByAnother(const char* name, bool holdsId, LockOutcome& outcome) {
    DosServices& dos = dosServices();
    int16_t handle = dos.openFileNoWait(name, AccessRead);
    if (handle == NoHandle) return false;
    FileStatus status;
    bool regular = dos.handleStatus(handle, status) == 0 && status.kind == FileKind::Regular;
    bool held = regular && dos.lockFile(handle) != 0 && errno == EWOULDBLOCK;
    if (held && holdsId) outcome.holder = readHolder(handle);
    if (held && outcome.holder == 0) outcome.holder = dos.lockHolderOf(handle);
    closeFile(handle);
    return held;
}

// What stands as the lock file, if it may serve as one: a regular file with
// no other name. 0, or the cause to refuse it with.
int lockFileFault(const FileStatus& status) {
    if (status.kind == FileKind::SymbolicLink) return SymbolicLinkFound;
    if (status.kind == FileKind::Directory) return EISDIR;
    if (status.kind != FileKind::Regular) return NotARegularFile;
    return status.linkCount > 1 ? HardLinked : 0;
}

// Finishes a killed holder's work, whose record the lock file holds (and
// the state folder's journal of the target); then the file takes ours.
int16_t takeOver(int16_t handle, const TargetFile& target, LockOutcome& outcome) {
    std::string text = readRecord(handle);
    std::vector<PendingEntry> entries;
    // Of a log that a torn entry ends, what stands before it is done.
    parseRecord(text.data(), text.size(), entries);
    char folder[PathLimit];
    folderOf(heldName, folder, sizeof folder);
    if (finishKilledRun(entries, folder, target, outcome.recovery) != 0) {
        outcome.restoreFailed = true;
        return refuse(outcome, errno);
    }
    // A record that cannot be written now fails the first thing recorded:
    // nothing of ours is then made.
    recordWritten = attachRecord(handle, dosServices().processId()) == 0;
    return 0;
}

// Locks the configuration file itself, for a folder that refuses new files.
// A run of another user that may make the lock file holds that instead:
// each kind of run takes its own lock first and then looks at the other's,
// so that two runs never both go on.
int16_t lockTheFileItself(TargetFile& target, LockOutcome& outcome) {
    DosServices& dos = dosServices();
    int16_t handle = target.handle;
    target.handle = NoHandle;
    if (handle != NoHandle && target.status.kind != FileKind::Regular) {
        closeFile(handle);  // nothing to lock, and nothing to protect
        handle = NoHandle;
    }
    if (handle != NoHandle && dos.lockFile(handle) != 0) {
        int cause = errno;
        if (cause == EWOULDBLOCK) outcome.holder = dos.lockHolderOf(handle);
        closeFile(handle);
        return refuse(outcome, cause);
    }
    if (lockedByAnother(heldName, true, outcome)) {
        if (handle != NoHandle) closeFile(handle);
        return refuse(outcome, EWOULDBLOCK);
    }
    // Without a lock file there is no record: only a state journal can be
    // left from a killed run.
    if (finishKilledRun({}, ".", target, outcome.recovery) != 0) {
        outcome.restoreFailed = true;
        if (handle != NoHandle) closeFile(handle);
        return refuse(outcome, errno);
    }
    // Without a file there is nothing to protect (and nothing can be made).
    heldHandle = handle;
    removeOnUnlock = false;
    attachRecord(NoHandle, dos.processId());
    return 0;
}

// One try at the lock file: 1 to try again (its holder removed it meanwhile).
int16_t tryLockFile(TargetFile& target, LockOutcome& outcome) {
    DosServices& dos = dosServices();
    FileStatus existing;
    bool present = dos.fileStatus(heldName, false, existing) == 0;
    if (!present && errno != ENOENT) return refuse(outcome, errno);
    if (present && lockFileFault(existing) != 0) return refuseLockFile(outcome, lockFileFault(existing));
    int16_t handle = dos.openOrCreateFile(heldName, 0644);
    if (handle == NoHandle) {
        int cause = errno;
        if (cause == ELOOP) return refuseLockFile(outcome, SymbolicLinkFound);
        // A folder that refuses new files (or is not there): the file
        // itself is locked. A lock file that is there but cannot be opened
        // is in the way: no run goes on unlocked for it.
        if (!present && (cause == EACCES || cause == EPERM || cause == EROFS || cause == ENOENT || cause == ENOTDIR))
            return lockTheFileItself(target, outcome);
        // One that another user's run holds says so.
        if (present && (cause == EACCES || cause == EPERM) && lockedByAnother(heldName, true, outcome))
            return refuse(outcome, EWOULDBLOCK);
        return present ? refuseLockFile(outcome, cause) : refuse(outcome, cause);
    }
    bool created = !present;
    auto giveUp = [&](int cause, bool inTheWay) {
        if (created) dos.removeFile(heldName);
        closeFile(handle);
        return inTheWay ? refuseLockFile(outcome, cause) : refuse(outcome, cause);
    };
    FileStatus locked;
    if (dos.handleStatus(handle, locked) != 0) return giveUp(errno, false);
    if (lockFileFault(locked) != 0) {
        created = false;  // not ours, whatever it is
        return giveUp(lockFileFault(locked), true);
    }
    if (dos.lockFile(handle) != 0) {
        int cause = errno;
        // A holder that has not yet written its id is found in the
        // system's list of locks.
        if (cause == EWOULDBLOCK) outcome.holder = readHolder(handle);
        if (cause == EWOULDBLOCK && outcome.holder == 0) outcome.holder = dos.lockHolderOf(handle);
        // A lock file of the holder's stays; one that we made in vain goes.
        if (cause == EWOULDBLOCK) created = false;
        return giveUp(cause, false);
    }
    // Locked: but is it still the file of that name?
    FileStatus named;
    bool stillNamed = dos.fileStatus(heldName, false, named) == 0;
    if (!stillNamed && errno != ENOENT) return giveUp(errno, false);
    if (!stillNamed || named.device != locked.device || named.inode != locked.inode) {
        closeFile(handle);  // removed by its holder meanwhile: try the new one
        return 1;
    }
    // A run that could not make a lock file holds the file itself.
    if (target.exists && target.status.kind == FileKind::Regular && lockedByAnother(target.path, false, outcome))
        return giveUp(EWOULDBLOCK, false);
    if (takeOver(handle, target, outcome) != 0) {
        created = false;  // its record stays for a later run
        return giveUp(outcome.fault, false);
    }
    heldHandle = handle;
    heldDevice = locked.device;
    heldInode = locked.inode;
    removeOnUnlock = true;
    lockFileHeld = 1;
    return 0;
}

// The process id at the start of a lock file's text.
long idOf(const char* text, long length) {
    long id = 0;
    for (long i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) id = id * 10 + (text[i] - '0');
    return id;
}

// Whether the file of the held lock's name is still ours: the same file,
// holding our process id.
bool stillOurs() {
    DosServices& dos = dosServices();
    FileStatus named;
    if (dos.fileStatus(heldName, false, named) != 0 || named.device != heldDevice || named.inode != heldInode)
        return false;
    return !recordWritten || readHolder(heldHandle) == dos.processId();
}

// The same, from a signal handler: system calls only.
bool stillOursNow() {
    struct stat st;
    if (::lstat(heldName, &st) != 0 || static_cast<uint64_t>(st.st_dev) != heldDevice ||
        static_cast<uint64_t>(st.st_ino) != heldInode)
        return false;
    char text[24];
    ssize_t got = ::pread(heldHandle, text, sizeof text - 1, 0);
    if (got < 0) return false;
    return !recordWritten || idOf(text, got) == static_cast<long>(::getpid());
}

// Takes the lock of `fileName`; its lock file is, beside the file that
// `fileName` leads to, that file's name and `lockSuffix`, or with a null
// suffix its sibling of the extension LCK.
int16_t takeLock(const char* fileName, const char* lockSuffix, LockOutcome& outcome) {
    outcome = LockOutcome{};
    if (heldHandle != NoHandle) {
        ++heldTimes;
        std::snprintf(outcome.lockFile, sizeof outcome.lockFile, "%s", heldName);
        return 0;
    }
    // From the lock file's making to its being known ours (and while a
    // killed run's work is finished), a signal that ends the run would
    // leave it behind: it comes once the lock is held or given up.
    HeldSignals held;
    TargetFile target;
    if (openTarget(fileName, AccessRead, target) != 0) return refuse(outcome, errno);
    int16_t named = lockSuffix == nullptr
                        ? siblingName(target.path, "LCK", heldName, sizeof heldName)
                        : (std::snprintf(heldName, sizeof heldName, "%s%s", target.path, lockSuffix) <
                                   static_cast<int>(sizeof heldName)
                               ? 0
                               : -1);
    if (named != 0) {
        errno = ENAMETOOLONG;
        closeTarget(target);
        return refuse(outcome, errno);
    }
    std::snprintf(outcome.lockFile, sizeof outcome.lockFile, "%s", heldName);
    int16_t result = 1;
    for (int attempt = 0; attempt < MostAttempts && result == 1; ++attempt) result = tryLockFile(target, outcome);
    closeTarget(target);
    if (result == 0) heldTimes = 1;
    return result == 1 ? refuse(outcome, EAGAIN) : result;
}

}  // namespace

int16_t lockConfiguration(const char* fileName, LockOutcome& outcome) { return takeLock(fileName, nullptr, outcome); }

int16_t lockDiskImage(const char* imageName, LockOutcome& outcome) { return takeLock(imageName, ".lck", outcome); }

void unlockConfiguration() {
    if (heldHandle == NoHandle || --heldTimes > 0) return;
    // The signal path no longer removes the file, and this one has not yet.
    HeldSignals held;
    lockFileHeld = 0;
    // Removed while still locked, so no run ever locks a removed file; and
    // only while it is ours: another run's lock file of that name stays.
    if (removeOnUnlock && stillOurs()) dosServices().removeFile(heldName);
    detachRecord();
    closeFile(heldHandle);
    heldHandle = NoHandle;
    removeOnUnlock = false;
}

void keepLockFile() { removeOnUnlock = false; }

void removeLockFileNow() {
    if (lockFileHeld && stillOursNow()) ::unlink(heldName);
}
