#include "store/config_lock.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/dos.h"
#include "store/file_names.h"

namespace {

// A holder may remove the lock file between our open and our lock; then
// the lock is taken again on the file of that name, a few times at most.
constexpr int MostAttempts = 8;

int16_t heldHandle = NoHandle;
bool removeOnUnlock = false;
char heldName[PathLimit];
volatile sig_atomic_t lockFileHeld = 0;  // heldName is ours to remove
int fault = 0;
long holder = 0;

int16_t refuse(int cause) {
    fault = cause;
    return -1;
}

// The process id that the holder wrote into the lock file, or 0.
long readHolder(int16_t handle) {
    char text[24];
    int32_t got = readBlock(handle, text, sizeof text - 1);
    if (got <= 0) return 0;
    text[got] = '\0';
    char* end = nullptr;
    long id = std::strtol(text, &end, 10);
    return end != text && id > 0 ? id : 0;
}

// Whether another run holds the lock of `name`, found by taking it and
// letting it go at once; the holder is noted. `holdsId`: the file is a lock
// file with the holder's id in it. A file that cannot be opened or locked
// holds no run's lock.
bool lockedByAnother(const char* name, bool holdsId) {
    DosServices& dos = dosServices();
    int16_t handle = dos.openFileNoWait(name, AccessRead);
    if (handle == NoHandle) return false;
    bool held = dos.lockFile(handle) != 0 && errno == EWOULDBLOCK;
    if (held && holdsId) holder = readHolder(handle);
    if (held && holder == 0) holder = dos.lockHolderOf(handle);
    closeFile(handle);
    return held;
}

// Locks the configuration file itself, for a folder that refuses new files.
// A run of another user that may make the lock file holds that instead:
// each kind of run takes its own lock first and then looks at the other's,
// so that two runs never both go on.
int16_t lockTheFileItself(const char* target) {
    DosServices& dos = dosServices();
    int16_t handle = dos.openFileNoWait(target, AccessRead);
    if (handle == NoHandle && errno != ENOENT) return refuse(errno);
    if (handle != NoHandle && dos.lockFile(handle) != 0) {
        int cause = errno;
        if (cause == EWOULDBLOCK) holder = dos.lockHolderOf(handle);
        closeFile(handle);
        return refuse(cause);
    }
    if (lockedByAnother(heldName, true)) {
        if (handle != NoHandle) closeFile(handle);
        return refuse(EWOULDBLOCK);
    }
    // Without a file there is nothing to protect (and nothing can be made).
    heldHandle = handle;
    removeOnUnlock = false;
    return 0;
}

}  // namespace

int16_t lockConfiguration(const char* fileName) {
    DosServices& dos = dosServices();
    fault = 0;
    holder = 0;
    if (heldHandle != NoHandle) return 0;
    char target[PathLimit];
    if (resolveLinks(fileName, target, sizeof target) != 0 ||
        siblingName(target, "LCK", heldName, sizeof heldName) != 0)
        return refuse(errno);

    for (int attempt = 0; attempt < MostAttempts; ++attempt) {
        FileStatus existing;
        bool created = dos.fileStatus(heldName, false, existing) != 0 && errno == ENOENT;
        int16_t handle = dos.openOrCreateFile(heldName, 0644);
        // A folder that refuses new files (or cannot hold one): the file
        // itself is locked, when there is one.
        if (handle == NoHandle) return lockTheFileItself(target);
        if (dos.lockFile(handle) != 0) {
            int cause = errno;
            // A holder that has not yet written its id is found in the
            // system's list of locks.
            if (cause == EWOULDBLOCK) holder = readHolder(handle);
            if (cause == EWOULDBLOCK && holder == 0) holder = dos.lockHolderOf(handle);
            // A lock file of the holder's stays; one that we made in vain goes.
            if (cause != EWOULDBLOCK && created) dos.removeFile(heldName);
            closeFile(handle);
            return refuse(cause);
        }
        // Locked: but is it still the file of that name?
        FileStatus locked;
        FileStatus named;
        if (dos.handleStatus(handle, locked) != 0) {
            int cause = errno;
            if (created) dos.removeFile(heldName);
            closeFile(handle);
            return refuse(cause);
        }
        bool stillNamed = dos.fileStatus(heldName, false, named) == 0;
        if (!stillNamed && errno != ENOENT) {
            int cause = errno;
            if (created) dos.removeFile(heldName);
            closeFile(handle);
            return refuse(cause);
        }
        if (!stillNamed || named.device != locked.device || named.inode != locked.inode) {
            closeFile(handle);  // removed by its holder meanwhile: try the new one
            continue;
        }
        // A run that could not make a lock file holds the file itself.
        if (lockedByAnother(target, false)) {
            if (created) dos.removeFile(heldName);
            closeFile(handle);
            return refuse(EWOULDBLOCK);
        }
        // The holder's id, for the message of a run that finds it locked; a
        // lock without it is a lock all the same.
        char text[24];
        int length = std::snprintf(text, sizeof text, "%ld\n", dos.processId());
        if (writeBlock(handle, text, 0) == 0) writeBlock(handle, text, static_cast<uint16_t>(length));
        heldHandle = handle;
        removeOnUnlock = true;
        lockFileHeld = 1;
        return 0;
    }
    return refuse(EAGAIN);
}

int lastLockFault() { return fault; }
long lockHolder() { return holder; }

void unlockConfiguration() {
    if (heldHandle == NoHandle) return;
    lockFileHeld = 0;
    // Removed while still locked, so no run ever locks a removed file.
    if (removeOnUnlock) dosServices().removeFile(heldName);
    closeFile(heldHandle);
    heldHandle = NoHandle;
    removeOnUnlock = false;
}

void removeLockFileNow() {
    if (lockFileHeld) ::unlink(heldName);
}
