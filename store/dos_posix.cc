// The DOS services on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "store/dos.h"
#include "text/text_converter.h"

namespace {

// The longest current directory that still leaves room in a 256-byte path
// field for the longest default name made from it ("\USERDAT.TXT").
constexpr size_t LongestDirectory = 243;

// A descriptor as a DOS handle; one beyond the 16-bit range is closed (and
// the file `created`, when given, removed) and counts as too many open files.
int16_t handleOf(int fd, const char* created) {
    if (fd < 0) return NoHandle;
    if (fd > INT16_MAX) {
        ::close(fd);
        if (created != nullptr) ::unlink(created);
        errno = EMFILE;
        return NoHandle;
    }
    return static_cast<int16_t>(fd);
}

int16_t failWith(int error) {
    errno = error;
    return -1;
}

FileStatus statusOf(const struct stat& st) {
    FileStatus status;
    status.kind = S_ISREG(st.st_mode)   ? FileKind::Regular
                  : S_ISDIR(st.st_mode) ? FileKind::Directory
                  : S_ISLNK(st.st_mode) ? FileKind::SymbolicLink
                                        : FileKind::Other;
    status.size = static_cast<int64_t>(st.st_size);
    status.mode = static_cast<uint32_t>(st.st_mode & 07777);
    status.owner = static_cast<uint32_t>(st.st_uid);
    status.group = static_cast<uint32_t>(st.st_gid);
    status.linkCount = static_cast<uint64_t>(st.st_nlink);
    status.device = static_cast<uint64_t>(st.st_dev);
    status.inode = static_cast<uint64_t>(st.st_ino);
    status.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return status;
}

struct PosixDos final : DosServices {
    int16_t createFile(const char* name, int16_t) override {
        int fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC, 0666);
        return fd < 0 || fd > INT16_MAX ? NoHandle : static_cast<int16_t>(fd);
    }

    int16_t openFile(const char* name, int16_t mode) override {
        int flags = (mode & 0xFF) == AccessReadWrite ? O_RDWR : (mode & 0xFF) == 1 ? O_WRONLY : O_RDONLY;
        int fd = ::open(name, flags);
        if (fd < 0) return NoHandle;
        struct stat st;
        if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || fd > INT16_MAX) {
            ::close(fd);
            return NoHandle;
        }
        return static_cast<int16_t>(fd);
    }

    int32_t readBlock(int16_t handle, void* buffer, uint16_t count) override {
        ssize_t got;
        do got = ::read(handle, buffer, count);
        while (got < 0 && errno == EINTR);
        return got < 0 ? -1 : static_cast<int32_t>(got);
    }

    int32_t writeBlock(int16_t handle, const void* buffer, uint16_t count) override {
        if (count == 0) {
            off_t here = ::lseek(handle, 0, SEEK_CUR);
            return here < 0 || ::ftruncate(handle, here) != 0 ? -1 : 0;
        }
        ssize_t put;
        do put = ::write(handle, buffer, count);
        while (put < 0 && errno == EINTR);
        return put < 0 ? -1 : static_cast<int32_t>(put);
    }

    int16_t closeFile(int16_t handle) override { return ::close(handle) == 0 ? 0 : -1; }

    void* allocateMemory(uint16_t size) override {
        // DOS hands out whole paragraphs of 16 bytes.
        return std::malloc((static_cast<size_t>(size) + 15) / 16 * 16);
    }

    int16_t freeMemory(void* block) override {
        std::free(block);
        return 0;
    }

    int16_t createNewFile(const char* name, uint32_t mode) override {
        int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        static_cast<mode_t>(mode));
        return handleOf(fd, name);
    }

    int16_t seekFile(int16_t handle, int64_t offset) override {
        return ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0 ? -1 : 0;
    }

    int32_t writeAt(int16_t handle, int64_t offset, const void* buffer, uint16_t count) override {
        ssize_t put;
        do put = ::pwrite(handle, buffer, count, static_cast<off_t>(offset));
        while (put < 0 && errno == EINTR);
        return put < 0 ? -1 : static_cast<int32_t>(put);
    }

    int32_t readAt(int16_t handle, int64_t offset, void* buffer, uint16_t count) override {
        ssize_t got;
        do got = ::pread(handle, buffer, count, static_cast<off_t>(offset));
        while (got < 0 && errno == EINTR);
        return got < 0 ? -1 : static_cast<int32_t>(got);
    }

    int16_t truncateAt(int16_t handle, int64_t length) override {
        return ::ftruncate(handle, static_cast<off_t>(length)) == 0 ? 0 : -1;
    }

    int32_t writePieces(int16_t handle, const WritePiece* pieces, int count) override {
        iovec vector[8];
        if (count > 8) return DosServices::writePieces(handle, pieces, count);
        for (int i = 0; i < count; ++i) vector[i] = {const_cast<void*>(pieces[i].bytes), pieces[i].count};
        ssize_t put;
        do put = ::writev(handle, vector, count);
        while (put < 0 && errno == EINTR);
        return put < 0 ? -1 : static_cast<int32_t>(put);
    }

    int16_t reserveSpace(int16_t handle, int64_t size) override {
        int reserved;
        do reserved = ::fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
        while (reserved != 0 && errno == EINTR);
        if (reserved == 0) return 0;
        if (errno != EOPNOTSUPP && errno != ENOSYS) return -1;
        // A file system without reservations: the blocks the file has are
        // all that can be counted on, and they are enough unless it grows.
        struct stat st;
        if (::fstat(handle, &st) != 0) return -1;
        if (st.st_size >= size) return 0;
        int error = ::posix_fallocate(handle, st.st_size, static_cast<off_t>(size - st.st_size));
        if (error == 0) return 0;
        errno = error;
        return -1;
    }

    int16_t pathOfHandle(int16_t handle, char* path, size_t size) override {
        char link[32];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", static_cast<int>(handle));
        return readLink(link, path, size);
    }

    int16_t stateFolder(char* path, size_t size, bool make) override {
        // $XDG_STATE_HOME, or ~/.local/state, as the base directory rules say.
        std::string base;
        const char* state = std::getenv("XDG_STATE_HOME");
        const char* home = std::getenv("HOME");
        if (state != nullptr && state[0] == '/') base = state;
        else if (home != nullptr && home[0] == '/') base = std::string(home) + "/.local/state";
        else return failWith(ENOENT);
        std::string folder = base + "/orbit";
        if (folder.size() >= size) return failWith(ENAMETOOLONG);
        std::memcpy(path, folder.c_str(), folder.size() + 1);
        // Every missing folder on the way is made private to the user.
        for (size_t at = 1; at <= folder.size(); ++at) {
            if (at != folder.size() && folder[at] != '/') continue;
            std::string part = folder.substr(0, at);
            if (make && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -1;
        }
        struct stat st;
        if (::lstat(folder.c_str(), &st) != 0) return -1;
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return failWith(EACCES);
        return 0;
    }

    int16_t mayWrite(const char* name) override {
        struct stat st;
        if (::stat(name, &st) != 0) return -1;
        // The effective ids decide, as they decide the write itself.
        int wanted = S_ISDIR(st.st_mode) ? W_OK | X_OK : W_OK;
        return ::faccessat(AT_FDCWD, name, wanted, AT_EACCESS) == 0 ? 0 : -1;
    }

    uint64_t randomNumber() override {
        uint64_t number = 0;
        if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != sizeof number)
            number = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(::time(nullptr));
        return number;
    }

    int64_t clockNow() override {
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    int16_t openFileNoWait(const char* name, int16_t mode) override {
        int flags = (mode & 0xFF) == AccessReadWrite ? O_RDWR : (mode & 0xFF) == 1 ? O_WRONLY : O_RDONLY;
        return handleOf(::open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), nullptr);
    }

    int16_t openOrCreateFile(const char* name, uint32_t mode) override {
        return handleOf(::open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode), nullptr);
    }

    int16_t fileStatus(const char* name, bool followLinks, FileStatus& status) override {
        struct stat st;
        if ((followLinks ? ::stat(name, &st) : ::lstat(name, &st)) != 0) return -1;
        status = statusOf(st);
        return 0;
    }

    int16_t handleStatus(int16_t handle, FileStatus& status) override {
        struct stat st;
        if (::fstat(handle, &st) != 0) return -1;
        status = statusOf(st);
        return 0;
    }

    int16_t readLink(const char* name, char* target, size_t size) override {
        if (size == 0) {
            errno = ENAMETOOLONG;
            return -1;
        }
        ssize_t length = ::readlink(name, target, size);
        if (length < 0) return -1;
        if (static_cast<size_t>(length) >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        target[length] = '\0';
        return 0;
    }

    int16_t linkFile(const char* existing, const char* newName) override {
        return ::link(existing, newName) == 0 ? 0 : -1;
    }

    int16_t syncFile(int16_t handle) override { return ::fsync(handle) == 0 ? 0 : -1; }

    int16_t syncFolder(const char* folder) override {
        int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        int synced = ::fsync(fd);
        int error = errno;
        ::close(fd);
        errno = error;
        // A file system that cannot sync a folder has nothing to make durable.
        if (synced != 0 && (error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP)) return 0;
        return synced == 0 ? 0 : -1;
    }

    int16_t changeMode(int16_t handle, uint32_t mode) override {
        return ::fchmod(handle, static_cast<mode_t>(mode)) == 0 ? 0 : -1;
    }

    int16_t changeOwner(int16_t handle, uint32_t owner, uint32_t group) override {
        return ::fchown(handle, owner, group) == 0 ? 0 : -1;
    }

    int16_t lockFile(int16_t handle) override {
        int locked;
        do locked = ::flock(handle, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        return locked == 0 ? 0 : -1;
    }

    // /proc/locks names each lock's holder and file as "major:minor:inode"
    // (the device in hexadecimal): "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF".
    long lockHolderOf(int16_t handle) override {
        struct stat st;
        if (::fstat(handle, &st) != 0) return 0;
        std::FILE* locks = std::fopen("/proc/locks", "re");
        if (locks == nullptr) return 0;
        long holder = 0;
        char line[256];
        while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
            char kind[16];
            long pid;
            unsigned int devMajor, devMinor;
            unsigned long inode;
            if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%lu", kind, &pid, &devMajor, &devMinor, &inode) == 5 &&
                std::strcmp(kind, "FLOCK") == 0 && pid > 0 && devMajor == major(st.st_dev) &&
                devMinor == minor(st.st_dev) && inode == static_cast<unsigned long>(st.st_ino))
                holder = pid;
        }
        std::fclose(locks);
        return holder;
    }

    int16_t listFolder(const char* folder, std::vector<std::string>& names) override {
        // The entries are read straight into a buffer on the stack: a folder
        // stream would take a 32 KiB block of fresh memory for a folder of
        // a few names.
        int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        names.clear();
        alignas(dirent64) char entries[4096];
        ssize_t got;
        while ((got = ::getdents64(fd, entries, sizeof entries)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) names.emplace_back(name);
                at += entry->d_reclen;
            }
        }
        int error = got < 0 ? errno : 0;
        ::close(fd);
        errno = error;
        return error == 0 ? 0 : -1;
    }

    uint32_t newFileMode() override {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~static_cast<uint32_t>(mask);
    }

    long processId() override { return static_cast<long>(::getpid()); }
    uint32_t userId() override { return static_cast<uint32_t>(::geteuid()); }

    int16_t renameFile(const char* from, const char* to) override {
        return ::rename(from, to) == 0 ? 0 : -1;
    }

    int16_t removeFile(const char* name) override { return ::unlink(name) == 0 ? 0 : -1; }

    bool fileExists(const char* name) override {
        struct stat st;
        return ::lstat(name, &st) == 0;
    }

    void currentDirectory(char* buffer, size_t size) override {
        buffer[0] = '\0';
        char* cwd = ::getcwd(nullptr, 0);
        if (cwd == nullptr) return;
        std::string dos = "Z:";
        for (const char* p = cwd; *p; ++p) dos += *p == '/' ? '\\' : *p;
        std::free(cwd);

        TextConverter toCp932;
        if (openConverter(toCp932, "CP932", "UTF-8") != 0) return;
        std::string out;
        bool whole = convertText(toCp932, dos.data(), dos.size(), out, MissingCharacter::Refuse);
        closeConverter(toCp932);
        size_t length = out.size();
        if (!whole || length > LongestDirectory || length >= size) return;
        std::memcpy(buffer, out.data(), length);
        buffer[length] = '\0';
    }

    int16_t workingFolder(std::string& path) override {
        char* cwd = ::getcwd(nullptr, 0);
        if (cwd == nullptr) return -1;
        path = cwd;
        std::free(cwd);
        return 0;
    }

    int16_t changeFolder(const char* folder) override { return ::chdir(folder) == 0 ? 0 : -1; }

    int16_t canonicalPath(const char* name, std::string& path) override {
        char* resolved = ::realpath(name, nullptr);
        if (resolved == nullptr) return -1;
        path = resolved;
        std::free(resolved);
        return 0;
    }
};

PosixDos posixDos;
DosServices* current = &posixDos;

}  // namespace

DosServices& dosServices() { return *current; }

int16_t DosServices::unsupported() { return failWith(ENOSYS); }

ScopedDosServices::ScopedDosServices(DosServices& services) : previous(current) {
    current = &services;
}

ScopedDosServices::~ScopedDosServices() { current = previous; }
