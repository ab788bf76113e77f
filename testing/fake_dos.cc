#include "testing/fake_dos.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Whether this call is the one to fail; sets errno when it is.
bool failsNow(int& calls, int failAt, int cause) {
    if (++calls != failAt) return false;
    errno = cause;
    return true;
}

// Fails with `cause` in errno.
int16_t refuse(int cause) {
    errno = cause;
    return NoHandle;
}

}  // namespace

int16_t FakeDos::createFile(const char* name, int16_t) {
    if (failsNow(creates, failCreate, failErrno)) return NoHandle;
    if (readOnly.count(name)) return refuse(EACCES);
    files[name].clear();
    handles[nextHandle] = {name, 0, true};
    return nextHandle++;
}

int16_t FakeDos::openFile(const char* name, int16_t mode) {
    if (failsNow(opens, failOpen, failErrno)) return NoHandle;
    if (notRegular.count(name)) return refuse(NotRegularFile);
    if (!files.count(name)) return refuse(ENOENT);
    bool writable = (mode & 0xFF) != AccessRead;
    if (writable && readOnly.count(name)) return refuse(EACCES);
    handles[nextHandle] = {name, 0, writable};
    return nextHandle++;
}

int32_t FakeDos::readBlock(int16_t handle, void* buffer, uint16_t count) {
    if (failsNow(reads, failRead, failErrno) || !handles.count(handle)) return -1;
    OpenFile& open = handles[handle];
    const std::string& data = files[open.name];
    size_t take = open.position >= data.size() ? 0 : std::min<size_t>(count, data.size() - open.position);
    std::memcpy(buffer, data.data() + open.position, take);
    open.position += take;
    return static_cast<int32_t>(take);
}

int32_t FakeDos::writeBlock(int16_t handle, const void* buffer, uint16_t count) {
    if (failsNow(writes, failWrite, failErrno) || !handles.count(handle) || !handles[handle].writable) return -1;
    OpenFile& open = handles[handle];
    std::string& data = files[open.name];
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

int16_t FakeDos::closeFile(int16_t handle) { return handles.erase(handle) ? 0 : -1; }

void* FakeDos::allocateMemory(uint16_t size) {
    if (failsNow(allocations, failAllocate, ENOMEM)) return nullptr;
    ++liveBlocks;
    return std::malloc(size == 0 ? 1 : size);
}

int16_t FakeDos::freeMemory(void* block) {
    if (block != nullptr) --liveBlocks;
    std::free(block);
    return 0;
}

int16_t FakeDos::createSiblingFile(const char* like, char* name, size_t size) {
    std::string temporary = std::string(like) + ".tmp" + std::to_string(nextHandle);
    if (temporary.size() >= size || failsNow(creates, failCreate, failErrno)) return NoHandle;
    std::strcpy(name, temporary.c_str());
    files[temporary].clear();
    handles[nextHandle] = {temporary, 0, true};
    return nextHandle++;
}

int16_t FakeDos::renameFile(const char* from, const char* to) {
    if (failsNow(renames, failRename, failErrno) || !files.count(from)) return -1;
    files[to] = files[from];
    files.erase(from);
    return 0;
}

int16_t FakeDos::removeFile(const char* name) { return files.erase(name) ? 0 : -1; }

bool FakeDos::fileExists(const char* name) { return files.count(name) != 0 || notRegular.count(name) != 0; }

int16_t FakeDos::findNamesLike(const char* name, char* names, size_t size) {
    auto upper = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    std::set<std::string> all(notRegular);
    for (const auto& file : files) all.insert(file.first);
    int16_t count = 0;
    size_t used = 0;
    for (const std::string& entry : all) {
        if (upper(entry) != upper(name) || used + entry.size() + 1 > size) continue;
        std::memcpy(names + used, entry.c_str(), entry.size() + 1);
        used += entry.size() + 1;
        ++count;
    }
    return count;
}

void FakeDos::currentDirectory(char* buffer, size_t size) {
    if (directory.size() >= size) {
        buffer[0] = '\0';
        return;
    }
    std::strcpy(buffer, directory.c_str());
}
