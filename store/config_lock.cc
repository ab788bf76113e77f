#include "store/config_lock.h"

#include <cerrno>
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

// Locks the configuration file itself, for a folder that refuses new files.
int16_t lockTheFileItself(const char* target) {
    DosServices& dos = dosServices();
    int16_t handle = dos.openFileNoWait(target, AccessRead);
    if (handle == NoHandle) return errno == ENOENT ? 0 : refuse(errno);  // nothing to protect
    if (dos.lockFile(handle) != 0) {
        int cause = errno;
        closeFile(handle);
        return refuse(cause);
    }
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
            if (cause == EWOULDBLOCK) holder = readHolder(handle);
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
        // The holder's id, for the message of a run that finds it locked; a
        // lock without it is a lock all the same.
        char text[24];
        int length = std::snprintf(text, sizeof text, "%ld\n", dos.processId());
        if (writeBlock(handle, text, 0) == 0) writeBlock(handle, text, static_cast<uint16_t>(length));
        heldHandle = handle;
        removeOnUnlock = true;
        return 0;
    }
    return refuse(EAGAIN);
}

int lastLockFault() { return fault; }
long lockHolder() { return holder; }

void unlockConfiguration() {
    if (heldHandle == NoHandle) return;
    // Removed while still locked, so no run ever locks a removed file.
    if (removeOnUnlock) dosServices().removeFile(heldName);
    closeFile(heldHandle);
    heldHandle = NoHandle;
    removeOnUnlock = false;
}
