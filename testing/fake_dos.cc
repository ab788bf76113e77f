#include "testing/fake_dos.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

bool failsNow(int& calls, int failAt) {
    if (++calls != failAt) return false;
    errno = EIO;
    return true;
}

int16_t failWith(int error) {
    errno = error;
    return -1;
}

}  // namespace

int16_t FakeDos::createFile(const char* name, int16_t) {
    if (failsNow(creates, failCreate)) return NoHandle;
    if (readOnly.count(name)) return failWith(EACCES);
    files[name].clear();
    changedAt[name] = clock;
    handles[nextHandle] = {name, 0, true};
    return nextHandle++;
}

int16_t FakeDos::openFile(const char* name, int16_t mode) {
    if (failsNow(opens, failOpen)) return NoHandle;
    if (!files.count(name)) return failWith(ENOENT);
    bool writable = (mode & 0xFF) != AccessRead;
    if (writable && readOnly.count(name)) return failWith(EACCES);
    handles[nextHandle] = {name, 0, writable};
    return nextHandle++;
}

int32_t FakeDos::readBlock(int16_t handle, void* buffer, uint16_t count) {
    if (failsNow(reads, failRead)) return -1;
    if (!handles.count(handle)) return failWith(EBADF);
    OpenFile& open = handles[handle];
    const std::string& data = files[open.name];
    if (!readPieces.empty()) {
        uint16_t piece = readPieces[static_cast<size_t>(reads - 1) % readPieces.size()];
        if (piece != 0 && piece < count) count = piece;
    }
    size_t take = open.position >= data.size() ? 0 : std::min<size_t>(count, data.size() - open.position);
    std::memcpy(buffer, data.data() + open.position, take);
    open.position += take;
    return static_cast<int32_t>(take);
}

int32_t FakeDos::writeBlock(int16_t handle, const void* buffer, uint16_t count) {
    if (failsNow(writes, failWrite)) return -1;
    if (!handles.count(handle) || !handles[handle].writable) return failWith(EBADF);
    OpenFile& open = handles[handle];
    std::string& data = files[open.name];
    changedAt[open.name] = clock;
    if (count == 0) {
        data.resize(open.position);
        return 0;
    }
    size_t put = count > writeShortBy ? count - writeShortBy : 0;
    if (data.size() < open.position + put) data.resize(open.position + put);
    std::memcpy(data.data() + open.position, buffer, put);
    open.position += put;
    return static_cast<int32_t>(put);
}

int16_t FakeDos::closeFile(int16_t handle) {
    if (!handles.count(handle)) return failWith(EBADF);
    std::string name = handles[handle].name;
    handles.erase(handle);
    bool stillOpen = false;
    for (const auto& [other, open] : handles) stillOpen = stillOpen || open.name == name;
    if (!stillOpen) locked.erase(name);
    return 0;
}

void* FakeDos::allocateMemory(uint16_t size) {
    if (failsNow(allocations, failAllocate)) return nullptr;
    ++liveBlocks;
    return std::malloc(size == 0 ? 1 : size);
}

int16_t FakeDos::freeMemory(void* block) {
    if (block != nullptr) --liveBlocks;
    std::free(block);
    return 0;
}

int16_t FakeDos::createNewFile(const char* name, uint32_t) {
    if (failsNow(creates, failCreate)) return NoHandle;
    if (files.count(name) || notRegular.count(name)) return failWith(EEXIST);
    files[name].clear();
    changedAt[name] = clock;
    handles[nextHandle] = {name, 0, true};
    return nextHandle++;
}

int16_t FakeDos::seekFile(int16_t handle, int64_t offset) {
    if (!handles.count(handle) || offset < 0) return failWith(EBADF);
    handles[handle].position = static_cast<size_t>(offset);
    return 0;
}

int16_t FakeDos::reserveSpace(int16_t handle, int64_t size) {
    if (!handles.count(handle)) return failWith(EBADF);
    return diskFree >= 0 && size > diskFree ? failWith(ENOSPC) : 0;
}

int16_t FakeDos::pathOfHandle(int16_t handle, char* path, size_t size) {
    if (!handles.count(handle)) return failWith(EBADF);
    const std::string& name = handles[handle].name;
    if (name.size() >= size) return failWith(ENAMETOOLONG);
    std::strcpy(path, name.c_str());
    return 0;
}

int16_t FakeDos::stateFolder(char* path, size_t size, bool) {
    if (state.empty()) return failWith(ENOENT);
    if (state.size() >= size) return failWith(ENAMETOOLONG);
    std::strcpy(path, state.c_str());
    return 0;
}

int16_t FakeDos::renameFile(const char* from, const char* to) {
    if (failsNow(renames, failRename)) return -1;
    if (!files.count(from)) return failWith(ENOENT);
    files[to] = files[from];
    files.erase(from);
    changedAt[to] = clock;
    return 0;
}

int16_t FakeDos::removeFile(const char* name) {
    if (!files.erase(name)) return failWith(ENOENT);
    readOnly.erase(name);
    return 0;
}

bool FakeDos::fileExists(const char* name) { return files.count(name) != 0 || notRegular.count(name) != 0; }

int16_t FakeDos::openFileNoWait(const char* name, int16_t mode) {
    if (!notRegular.count(name)) return openFile(name, mode);
    if (failsNow(opens, failOpen)) return NoHandle;
    handles[nextHandle] = {name, 0, false};
    return nextHandle++;
}

int16_t FakeDos::openOrCreateFile(const char* name, uint32_t) {
    if (!files.count(name)) {
        if (failsNow(creates, failCreate)) return NoHandle;
        files[name];
    } else if (readOnly.count(name)) {
        return failWith(EACCES);
    }
    handles[nextHandle] = {name, 0, true};
    return nextHandle++;
}

int16_t FakeDos::fileStatus(const char* name, bool, FileStatus& status) {
    if (notRegular.count(name)) {
        status = FileStatus{};
        return 0;  // of kind Other
    }
    if (!files.count(name)) return failWith(ENOENT);
    status = FileStatus{};
    status.kind = FileKind::Regular;
    status.size = static_cast<int64_t>(files[name].size());
    status.mode = readOnly.count(name) ? 0444 : 0644;
    status.owner = status.group = userId();
    status.linkCount = 1;
    status.device = 1;
    status.inode = std::hash<std::string>{}(name);
    status.changed = changedAt.count(name) ? changedAt[name] : 0;
    return 0;
}

int16_t FakeDos::handleStatus(int16_t handle, FileStatus& status) {
    if (!handles.count(handle)) return failWith(EBADF);
    return fileStatus(handles[handle].name.c_str(), true, status);
}

int16_t FakeDos::readLink(const char*, char*, size_t) { return failWith(EINVAL); }

int16_t FakeDos::linkFile(const char* existing, const char* newName) {
    if (!files.count(existing)) return failWith(ENOENT);
    if (files.count(newName)) return failWith(EEXIST);
    files[newName] = files[existing];
    return 0;
}

int16_t FakeDos::syncFile(int16_t handle) {
    if (failsNow(syncs, failSync)) return -1;
    return handles.count(handle) ? 0 : failWith(EBADF);
}

int16_t FakeDos::syncFolder(const char*) { return failsNow(syncs, failSync) ? -1 : 0; }

int16_t FakeDos::changeMode(int16_t handle, uint32_t) { return handles.count(handle) ? 0 : failWith(EBADF); }

int16_t FakeDos::changeOwner(int16_t handle, uint32_t owner, uint32_t group) {
    if (!handles.count(handle)) return failWith(EBADF);
    return owner == userId() && group == userId() ? 0 : failWith(EPERM);
}

int16_t FakeDos::lockFile(int16_t handle) {
    if (!handles.count(handle)) return failWith(EBADF);
    const std::string& name = handles[handle].name;
    if (lockedElsewhere.count(name)) return failWith(EWOULDBLOCK);
    locked.insert(name);
    return 0;
}

int16_t FakeDos::listFolder(const char*, std::vector<std::string>& names) {
    names.clear();
    for (const auto& [name, data] : files) names.push_back(name);
    for (const std::string& name : notRegular) names.push_back(name);
    return 0;
}

void FakeDos::currentDirectory(char* buffer, size_t size) {
    if (directory.size() >= size) {
        buffer[0] = '\0';
        return;
    }
    std::strcpy(buffer, directory.c_str());
}

int16_t FakeDos::mayWrite(const char* name) {
    if (readOnly.count(name)) return failWith(EACCES);
    if (files.count(name) || notRegular.count(name)) return 0;
    // Every other name is taken for the one folder.
    return closedFolder ? failWith(EACCES) : 0;
}
