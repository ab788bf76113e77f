// The DOS services the system rests on: file, memory and directory calls.
//
// Everything above this header calls the free functions; they forward to the
// one DosServices object in force, which is the POSIX layer unless a test has
// put a fake in its place (ScopedDosServices). This is the only place where
// an interface stands in the store.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

constexpr int16_t NoHandle = -1;
constexpr int16_t AccessRead = 0;       // openFile mode: reading only
constexpr int16_t AccessReadWrite = 2;  // openFile mode: reading and writing

// errno of an openFile refused because the name is no regular file (a FIFO,
// a device, a socket); a folder gives EISDIR.
constexpr int NotRegularFile = ENODEV;

// Every primitive that fails leaves the cause in errno.
struct DosServices {
    virtual ~DosServices() = default;
    // Creates the file, or cuts an existing one to length 0. Handle, or -1.
    virtual int16_t createFile(const char* name, int16_t attributes) = 0;
    // Opens an existing regular file at position 0, never waiting on a FIFO
    // or a device. Handle, or -1.
    virtual int16_t openFile(const char* name, int16_t mode) = 0;
    // Bytes read (0 at end of file), or -1. The result is wider than DOS's
    // 16-bit register so that a count above 32767 is not taken for -1.
    virtual int32_t readBlock(int16_t handle, void* buffer, uint16_t count) = 0;
    // Bytes written, or -1. Count 0 sets the file's length to the position.
    virtual int32_t writeBlock(int16_t handle, const void* buffer, uint16_t count) = 0;
    // 0, or -1.
    virtual int16_t closeFile(int16_t handle) = 0;
    // A block of at least `size` bytes (contents undefined), or null.
    virtual void* allocateMemory(uint16_t size) = 0;
    // Releases a block of allocateMemory. Always 0.
    virtual int16_t freeMemory(void* block) = 0;

    // Creates a new, uniquely named file in the folder of `like`, with the
    // permission bits of `like` when that exists (else those of a newly
    // created file), and writes its name into `name`. Handle, or -1.
    virtual int16_t createSiblingFile(const char* like, char* name, size_t size) = 0;
    // Replaces `to` by `from` in one step. 0, or -1.
    virtual int16_t renameFile(const char* from, const char* to) = 0;
    // 0, or -1.
    virtual int16_t removeFile(const char* name) = 0;
    // Whether a directory entry of that name exists (file or not).
    virtual bool fileExists(const char* name) = 0;
    // Writes into `names`, each NUL-terminated, the entries of the current
    // directory whose names equal `name` apart from the case of ASCII
    // letters, as DOS's file search matches them; as many as fit in `size`.
    // Their count. Without a folder to search, the exact name when it exists.
    virtual int16_t findNamesLike(const char* name, char* names, size_t size);
    // The current directory as DOS shows it ("Z:\home\bbs"), in CP932, or
    // the empty text when it cannot be given in `size` - 1 bytes.
    virtual void currentDirectory(char* buffer, size_t size) = 0;
};

inline int16_t DosServices::findNamesLike(const char* name, char* names, size_t size) {
    size_t length = __builtin_strlen(name);
    if (!fileExists(name) || length >= size) return 0;
    __builtin_memcpy(names, name, length + 1);
    return 1;
}

// The services in force.
DosServices& dosServices();

// Puts `services` in force for the lifetime of this object (tests).
struct ScopedDosServices {
    explicit ScopedDosServices(DosServices& services);
    ~ScopedDosServices();
    ScopedDosServices(const ScopedDosServices&) = delete;
    ScopedDosServices& operator=(const ScopedDosServices&) = delete;
    DosServices* previous;
};

inline int16_t createFile(const char* name, int16_t attributes) {
    return dosServices().createFile(name, attributes);
}
inline int16_t openFile(const char* name, int16_t mode) { return dosServices().openFile(name, mode); }
inline int32_t readBlock(int16_t handle, void* buffer, uint16_t count) {
    return dosServices().readBlock(handle, buffer, count);
}
inline int32_t writeBlock(int16_t handle, const void* buffer, uint16_t count) {
    return dosServices().writeBlock(handle, buffer, count);
}
inline int16_t closeFile(int16_t handle) { return dosServices().closeFile(handle); }
inline void* allocateMemory(uint16_t size) { return dosServices().allocateMemory(size); }
inline int16_t freeMemory(void* block) { return dosServices().freeMemory(block); }
