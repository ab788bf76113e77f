#include "testing/faulty_dos.h"

#include <cerrno>
#include <csignal>
#include <map>

bool FaultyDos::failsNow(const char* name) {
    ++calls;
    log.push_back(name);
    if (onCall) onCall(calls);
    if (!everyCall.empty()) {
        if (everyCall != name) return false;
        failed.push_back(name);
        errno = error;
        return true;
    }
    if (failAt == 0 || calls < failAt || (calls > failAt && !persistent)) return false;
    if (killInstead) ::raise(SIGKILL);
    failed.push_back(name);
    errno = error;
    return true;
}

std::vector<int> FaultyDos::errorsOf(const std::string& call) {
    static const std::map<std::string, std::vector<int>> errors = {
        {"create", {EACCES, ENOSPC, EMFILE}},
        {"open", {EACCES, EMFILE, EIO}},
        {"read", {EIO}},
        {"write", {EIO, ENOSPC, EFBIG}},
        {"close", {EIO}},
        {"allocate", {ENOMEM}},
        {"create new", {EACCES, ENOSPC, EMFILE}},
        {"seek", {EIO}},
        {"reserve", {ENOSPC}},
        {"handle path", {EIO}},
        {"state folder", {ENOENT, EACCES}},
        {"rename", {EIO, EACCES, ENOSPC}},
        {"remove", {EIO, EACCES}},
        {"exists", {EACCES}},
        {"status", {EACCES, EIO}},
        {"handle status", {EIO}},
        {"read link", {EIO}},
        {"link", {EPERM, EMLINK, ENOSPC}},
        {"sync", {EIO, ENOSPC}},
        {"sync folder", {EIO}},
        {"mode", {EPERM}},
        {"owner", {EPERM}},
        {"lock", {EWOULDBLOCK, ENOLCK}},
        {"list", {EACCES, EIO}},
        {"may write", {EACCES, EROFS}},
    };
    auto found = errors.find(call);
    return found == errors.end() ? std::vector<int>{EIO} : found->second;
}

int16_t FaultyDos::createFile(const char* name, int16_t attributes) {
    return failsNow("create") ? NoHandle : real.createFile(name, attributes);
}
int16_t FaultyDos::openFile(const char* name, int16_t mode) {
    return failsNow("open") ? NoHandle : real.openFile(name, mode);
}
int32_t FaultyDos::readBlock(int16_t handle, void* buffer, uint16_t count) {
    return failsNow("read") ? -1 : real.readBlock(handle, buffer, count);
}
int32_t FaultyDos::writeBlock(int16_t handle, const void* buffer, uint16_t count) {
    if (!failsNow("write")) return real.writeBlock(handle, buffer, count);
    // A short write is no error by itself: fewer bytes than asked.
    if (shortWrite && count > 1) return real.writeBlock(handle, buffer, static_cast<uint16_t>(count / 2));
    return -1;
}
int16_t FaultyDos::closeFile(int16_t handle) {
    // A failing close has still closed the handle, as on POSIX.
    bool fails = failsNow("close");
    int16_t result = real.closeFile(handle);
    if (!fails) return result;
    errno = error;
    return -1;
}
void* FaultyDos::allocateMemory(uint16_t size) {
    return failsNow("allocate") ? nullptr : real.allocateMemory(size);
}
int16_t FaultyDos::createNewFile(const char* name, uint32_t mode) {
    return failsNow("create new") ? NoHandle : real.createNewFile(name, mode);
}
int16_t FaultyDos::seekFile(int16_t handle, int64_t offset) {
    return failsNow("seek") ? -1 : real.seekFile(handle, offset);
}
int16_t FaultyDos::reserveSpace(int16_t handle, int64_t size) {
    return failsNow("reserve") ? -1 : real.reserveSpace(handle, size);
}
int16_t FaultyDos::pathOfHandle(int16_t handle, char* path, size_t size) {
    return failsNow("handle path") ? -1 : real.pathOfHandle(handle, path, size);
}
int16_t FaultyDos::stateFolder(char* path, size_t size, bool make) {
    return failsNow("state folder") ? -1 : real.stateFolder(path, size, make);
}
int16_t FaultyDos::renameFile(const char* from, const char* to) {
    return failsNow("rename") ? -1 : real.renameFile(from, to);
}
int16_t FaultyDos::removeFile(const char* name) {
    return failsNow("remove") ? -1 : real.removeFile(name);
}
bool FaultyDos::fileExists(const char* name) { return failsNow("exists") ? false : real.fileExists(name); }
int16_t FaultyDos::openFileNoWait(const char* name, int16_t mode) {
    return failsNow("open") ? NoHandle : real.openFileNoWait(name, mode);
}
int16_t FaultyDos::openOrCreateFile(const char* name, uint32_t mode) {
    return failsNow("create") ? NoHandle : real.openOrCreateFile(name, mode);
}
int16_t FaultyDos::fileStatus(const char* name, bool followLinks, FileStatus& status) {
    return failsNow("status") ? -1 : real.fileStatus(name, followLinks, status);
}
int16_t FaultyDos::handleStatus(int16_t handle, FileStatus& status) {
    return failsNow("handle status") ? -1 : real.handleStatus(handle, status);
}
int16_t FaultyDos::readLink(const char* name, char* target, size_t size) {
    return failsNow("read link") ? -1 : real.readLink(name, target, size);
}
int16_t FaultyDos::linkFile(const char* existing, const char* newName) {
    return failsNow("link") ? -1 : real.linkFile(existing, newName);
}
int16_t FaultyDos::syncFile(int16_t handle) { return failsNow("sync") ? -1 : real.syncFile(handle); }
int16_t FaultyDos::syncFolder(const char* folder) {
    return failsNow("sync folder") ? -1 : real.syncFolder(folder);
}
int16_t FaultyDos::changeMode(int16_t handle, uint32_t mode) {
    return failsNow("mode") ? -1 : real.changeMode(handle, mode);
}
int16_t FaultyDos::changeOwner(int16_t handle, uint32_t owner, uint32_t group) {
    return failsNow("owner") ? -1 : real.changeOwner(handle, owner, group);
}
int16_t FaultyDos::lockFile(int16_t handle) { return failsNow("lock") ? -1 : real.lockFile(handle); }
int16_t FaultyDos::listFolder(const char* folder, std::vector<std::string>& names) {
    return failsNow("list") ? -1 : real.listFolder(folder, names);
}
int16_t FaultyDos::mayWrite(const char* name) {
    return failsNow("may write") ? -1 : real.mayWrite(name);
}
