#include "store/target_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "store/file_fault.h"

namespace {

constexpr int MostLinks = 40;  // as the kernel allows on one path
constexpr uint32_t Sticky = 01000;
constexpr uint32_t OthersWrite = 0002;

int16_t failWith(int cause) {
    errno = cause;
    return -1;
}

// Whether a link of `owner`, standing in `folder`, is one the kernel would
// not follow for this user in a shared sticky folder.
bool untrusted(const char* folder, uint32_t owner) {
    DosServices& dos = dosServices();
    if (owner == dos.userId()) return false;
    FileStatus status;
    if (dos.fileStatus(folder, true, status) != 0) return false;
    return (status.mode & Sticky) != 0 && (status.mode & OthersWrite) != 0 && owner != status.owner;
}

// Walks the links on the way from `fileName`, checking each, to where they
// lead. Only checks and the path of a file yet to be made come from here: an
// existing file is opened through the kernel.
int16_t checkLinks(const char* fileName, std::string& leadsTo) {
    DosServices& dos = dosServices();
    std::string path = fileName;
    for (int hops = 0;; ++hops) {
        FileStatus status;
        if (dos.fileStatus(path.c_str(), false, status) != 0) {
            if (errno != ENOENT) return -1;
            leadsTo = path;
            return 0;
        }
        if (status.kind != FileKind::SymbolicLink) {
            leadsTo = path;
            return 0;
        }
        char folder[PathLimit];
        folderOf(path.c_str(), folder, sizeof folder);
        if (untrusted(folder, status.owner)) return failWith(UntrustedLink);
        if (hops == MostLinks) return failWith(ELOOP);
        char text[PathLimit];
        if (dos.readLink(path.c_str(), text, sizeof text) != 0) return -1;
        if (text[0] == '/' || std::strcmp(folder, ".") == 0) path = text;
        else path = std::string(folder) + "/" + text;
    }
}

int16_t copyPath(const std::string& text, char* out) {
    if (text.size() >= PathLimit) return failWith(ENAMETOOLONG);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace

int16_t openTarget(const char* fileName, int16_t mode, TargetFile& target) {
    DosServices& dos = dosServices();
    target.exists = false;
    target.handle = NoHandle;
    std::string leadsTo;
    if (checkLinks(fileName, leadsTo) != 0) return -1;
    int16_t handle = dos.openFileNoWait(fileName, mode);
    if (handle == NoHandle) {
        if (errno != ENOENT) return -1;
        // Nothing there yet: a new file goes where the links lead.
        if (copyPath(leadsTo, target.path) != 0) return -1;
        folderOf(target.path, target.folder, sizeof target.folder);
        return 0;
    }
    FileStatus opened;
    bool known = dos.handleStatus(handle, opened) == 0;
    // Only a regular file is written; a look at anything else (for the
    // lock beside it) takes its path.
    int cause = !known ? errno
                : opened.kind == FileKind::Regular || mode == AccessRead ? 0
                : opened.kind == FileKind::Directory ? EISDIR
                                                     : NotARegularFile;
    // The path of what was opened, as the system knows it; a name without
    // links is its own path (and stays as short as it was given).
    if (cause == 0) {
        if (leadsTo == fileName) {
            if (copyPath(leadsTo, target.path) != 0) cause = errno;
        } else if (dos.pathOfHandle(handle, target.path, sizeof target.path) != 0) {
            cause = errno;
        }
    }
    if (cause != 0) {
        closeFile(handle);
        return failWith(cause);
    }
    folderOf(target.path, target.folder, sizeof target.folder);
    target.exists = true;
    target.status = opened;
    target.handle = handle;
    return 0;
}

void closeTarget(TargetFile& target) {
    if (target.handle == NoHandle) return;
    int error = errno;
    closeFile(target.handle);
    errno = error;
    target.handle = NoHandle;
}
