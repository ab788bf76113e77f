// The DOS services the system rests on: file, memory and directory calls.
//
// Everything above this header calls the free functions; they forward to the
// one DosServices object in force, which is the POSIX layer unless a test has
// put a fake in its place (ScopedDosServices). This is the only place where
// an interface stands in the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int16_t NoHandle = -1;
constexpr int16_t AccessRead = 0;       // openFile mode: reading only
constexpr int16_t AccessReadWrite = 2;  // openFile mode: reading and writing

// What a directory entry is, as the safe save needs to know it.
enum class FileKind { Regular, Directory, SymbolicLink, Other };

struct FileStatus {
    FileKind kind = FileKind::Other;
    int64_t size = 0;
    uint32_t mode = 0;       // permission bits (07777)
    uint32_t owner = 0;      // user and group ids
    uint32_t group = 0;
    uint64_t linkCount = 0;  // hard links of the file
    uint64_t device = 0;     // with inode: the file's identity
    uint64_t inode = 0;
    int64_t changed = 0;     // last change of contents or status, ns since 1970; 0: unknown
};

// One of the pieces that DosServices::writePieces writes in one go.
struct WritePiece {
    const void* bytes;
    uint16_t count;
};

// Every call below that fails returns -1 (or NoHandle) and leaves the cause
// in errno.
struct DosServices {
    virtual ~DosServices() = default;
    // Creates the file, or cuts an existing one to length 0. Handle, or -1.
    virtual int16_t createFile(const char* name, int16_t attributes) = 0;
    // Opens an existing file at position 0. Handle, or -1.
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

    // Creates `name`, which must not exist yet (not even as a symbolic
    // link: EEXIST), with the permission bits `mode`. Handle, or -1.
    virtual int16_t createNewFile(const char* name, uint32_t mode) = 0;
    // Moves the handle's position to `offset` from the start. 0, or -1.
    virtual int16_t seekFile(int16_t handle, int64_t offset) = 0;
    // Writes at `offset` from the start (count above 0). Bytes written, or
    // -1. The handle's position afterwards is not to be relied on: here it
    // is a seek and a write, the POSIX layer writes in one call (pwrite).
    virtual int32_t writeAt(int16_t handle, int64_t offset, const void* buffer, uint16_t count) {
        if (seekFile(handle, offset) != 0) return -1;
        return writeBlock(handle, buffer, count);
    }
    // Reads up to `count` bytes from `offset` from the start. Bytes read (0
    // at the end), or -1. The handle's position afterwards is not to be
    // relied on: here it is a seek and a read, the POSIX layer reads in one
    // call (pread).
    virtual int32_t readAt(int16_t handle, int64_t offset, void* buffer, uint16_t count) {
        if (seekFile(handle, offset) != 0) return -1;
        return readBlock(handle, buffer, count);
    }
    // Sets the file's length to `length`. 0, or -1. The handle's position
    // afterwards is not to be relied on: here it is a seek and a write of
    // no bytes, the POSIX layer cuts in one call (ftruncate).
    virtual int16_t truncateAt(int16_t handle, int64_t length) {
        if (seekFile(handle, length) != 0) return -1;
        return writeBlock(handle, nullptr, 0) == 0 ? 0 : -1;
    }
    // Writes `count` pieces one after another at the handle's position.
    // Bytes written, fewer when a write fell short (the rest is the
    // caller's to write), or -1. Here a writeBlock each, the POSIX layer
    // writes them in one call (writev).
    virtual int32_t writePieces(int16_t handle, const WritePiece* pieces, int count) {
        int32_t total = 0;
        for (int i = 0; i < count; ++i) {
            int32_t put = writeBlock(handle, pieces[i].bytes, pieces[i].count);
            if (put < 0) return -1;
            total += put;
            if (put < pieces[i].count) break;
        }
        return total;
    }
    // Reserves disk space for the first `size` bytes of the file without
    // changing its size, so that writing them later cannot find the disk
    // full. 0, or -1 (ENOSPC).
    virtual int16_t reserveSpace(int16_t handle, int64_t size) = 0;
    // The path of the file the handle has open, as the system found it
    // (every symbolic link already followed). 0, or -1.
    virtual int16_t pathOfHandle(int16_t handle, char* path, size_t size) = 0;
    // The folder for this user's private files of ours (the journals of
    // saves in place), made private to the user when missing and `make`.
    // 0, or -1 (ENOENT: none, or the user has no usable home). Its name goes
    // to `path` whenever one can be named, also with -1 for a folder that
    // is not made yet; else `path` is left as it was.
    virtual int16_t stateFolder(char* path, size_t size, bool make) = 0;
    // A number that no other run is likely to draw: for names of our own.
    virtual uint64_t randomNumber() = 0;
    // The time of day, ns since 1970, as the files' change times count it.
    virtual int64_t clockNow() = 0;
    // Replaces `to` by `from` in one step. 0, or -1.
    virtual int16_t renameFile(const char* from, const char* to) = 0;
    // 0, or -1.
    virtual int16_t removeFile(const char* name) = 0;
    // Whether a directory entry of that name exists (file or not).
    virtual bool fileExists(const char* name) = 0;
    // Opens an existing entry without waiting (a FIFO or a device does not
    // block the open) and without making a terminal the controlling one; the
    // caller checks with handleStatus what it opened. Handle, or -1.
    virtual int16_t openFileNoWait(const char* name, int16_t mode) = 0;
    // Opens `name` for reading and writing, creating it with `mode` when
    // missing; a symbolic link is not followed (ELOOP) and a FIFO or a
    // device does not block the open. Handle, or -1.
    virtual int16_t openOrCreateFile(const char* name, uint32_t mode) = 0;
    // The entry `name` (lstat), or what a symbolic link leads to with
    // `followLinks` (stat). 0, or -1 (errno ENOENT when there is none).
    virtual int16_t fileStatus(const char* name, bool followLinks, FileStatus& status) = 0;
    // The open file's status (fstat). 0, or -1.
    virtual int16_t handleStatus(int16_t handle, FileStatus& status) = 0;
    // The text of a symbolic link, NUL-terminated. 0, or -1.
    virtual int16_t readLink(const char* name, char* target, size_t size) = 0;
    // Gives the existing file a second name. 0, or -1.
    virtual int16_t linkFile(const char* existing, const char* newName) = 0;
    // Makes the file's data and size reach the disk (fsync). 0, or -1.
    virtual int16_t syncFile(int16_t handle) = 0;
    // Makes the folder's entries reach the disk (fsync of the folder). 0, or -1.
    virtual int16_t syncFolder(const char* folder) = 0;
    // Sets the permission bits (fchmod). 0, or -1.
    virtual int16_t changeMode(int16_t handle, uint32_t mode) = 0;
    // Sets owner and group (fchown). 0, or -1.
    virtual int16_t changeOwner(int16_t handle, uint32_t owner, uint32_t group) = 0;
    // Takes the exclusive lock of the open file without waiting (flock);
    // it ends with the last handle of the file. 0, or -1 (errno
    // EWOULDBLOCK when another holds it).
    virtual int16_t lockFile(int16_t handle) = 0;
    // The process that holds the lock of the handle's file, as the system
    // lists it, or 0 when it cannot be told.
    virtual long lockHolderOf(int16_t handle) {
        (void)handle;
        return 0;
    }
    // Whether this user may write `name` (a folder: make and remove names
    // in it), as the system's access check tells it, without writing. 0, or
    // -1 (EACCES; EPERM for an immutable file or folder; EROFS; ENOENT).
    // Services without a permission model say 0: the write finds out.
    virtual int16_t mayWrite(const char* name) {
        (void)name;
        return 0;
    }
    // The names in `folder` ("." and ".." left out). 0, or -1.
    virtual int16_t listFolder(const char* folder, std::vector<std::string>& names) = 0;
    // The permission bits of a newly created file (0666 less the umask).
    virtual uint32_t newFileMode() = 0;
    // The process's id and its user id.
    virtual long processId() = 0;
    virtual uint32_t userId() = 0;
    // The current directory as DOS shows it ("Z:\home\bbs"), in CP932, or
    // the empty text when it cannot be given in `size` - 1 bytes.
    virtual void currentDirectory(char* buffer, size_t size) = 0;

    // Folders, asked for by the start of a program and by the drive map; a
    // stand-in without folders fails them (ENOSYS).

    // The current directory as the system names it (getcwd). 0, or -1.
    virtual int16_t workingFolder(std::string& path) {
        (void)path;
        return unsupported();
    }
    // Makes `folder` the current directory (chdir). 0, or -1.
    virtual int16_t changeFolder(const char* folder) {
        (void)folder;
        return unsupported();
    }
    // The absolute path of `name` with every symbolic link, "." and ".."
    // resolved (realpath). 0, or -1.
    virtual int16_t canonicalPath(const char* name, std::string& path) {
        (void)name;
        (void)path;
        return unsupported();
    }

protected:
    static int16_t unsupported();
};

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
