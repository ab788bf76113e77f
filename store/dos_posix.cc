// The DOS services on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "store/dos.h"

namespace {

// The longest current directory that still leaves room in a 256-byte path
// field for the longest default name made from it ("\USERDAT.TXT").
constexpr size_t LongestDirectory = 243;

// Whether two names are equal apart from the case of ASCII letters.
bool sameDosName(const char* a, const char* b) {
    auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (upper(static_cast<unsigned char>(*a)) != upper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

struct PosixDos final : DosServices {
    int16_t createFile(const char* name, int16_t) override {
        int fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC, 0666);
        return fd < 0 || fd > INT16_MAX ? NoHandle : static_cast<int16_t>(fd);
    }

    int16_t openFile(const char* name, int16_t mode) override {
        int flags = (mode & 0xFF) == AccessReadWrite ? O_RDWR : (mode & 0xFF) == 1 ? O_WRONLY : O_RDONLY;
        // Non-blocking, so that a FIFO without a writer cannot hold the
        // program up before it is seen not to be a file.
        int fd = ::open(name, flags | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return NoHandle;
        struct stat st;
        int cause = 0;
        if (fstat(fd, &st) != 0)
            cause = errno;
        else if (S_ISDIR(st.st_mode))
            cause = EISDIR;
        else if (!S_ISREG(st.st_mode))
            cause = NotRegularFile;
        else if (fd > INT16_MAX)
            cause = EMFILE;
        // O_NONBLOCK stays: it changes nothing for a regular file.
        if (cause != 0) {
            ::close(fd);
            errno = cause;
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

    int16_t createSiblingFile(const char* like, char* name, size_t size) override {
        std::string pattern = std::string(like) + ".XXXXXX";
        if (pattern.size() >= size) return NoHandle;
        std::memcpy(name, pattern.c_str(), pattern.size() + 1);
        int fd = ::mkstemp(name);
        if (fd < 0) return NoHandle;
        struct stat st;
        mode_t mode;
        if (::stat(like, &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0 || fd > INT16_MAX) {
            ::close(fd);
            ::unlink(name);
            return NoHandle;
        }
        return static_cast<int16_t>(fd);
    }

    int16_t renameFile(const char* from, const char* to) override {
        return ::rename(from, to) == 0 ? 0 : -1;
    }

    int16_t removeFile(const char* name) override { return ::unlink(name) == 0 ? 0 : -1; }

    bool fileExists(const char* name) override {
        struct stat st;
        return ::lstat(name, &st) == 0;
    }

    int16_t findNamesLike(const char* name, char* names, size_t size) override {
        DIR* folder = ::opendir(".");
        if (folder == nullptr) return DosServices::findNamesLike(name, names, size);
        int16_t count = 0;
        size_t used = 0;
        while (const dirent* entry = ::readdir(folder)) {
            if (!sameDosName(entry->d_name, name)) continue;
            size_t length = std::strlen(entry->d_name) + 1;
            if (used + length > size || count == INT16_MAX) break;
            std::memcpy(names + used, entry->d_name, length);
            used += length;
            ++count;
        }
        ::closedir(folder);
        return count;
    }

    void currentDirectory(char* buffer, size_t size) override {
        buffer[0] = '\0';
        char* cwd = ::getcwd(nullptr, 0);
        if (cwd == nullptr) return;
        std::string dos = "Z:";
        for (const char* p = cwd; *p; ++p) dos += *p == '/' ? '\\' : *p;
        std::free(cwd);

        iconv_t cd = iconv_open("CP932", "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        char out[LongestDirectory + 1];
        char* in = dos.data();
        size_t inLeft = dos.size();
        char* put = out;
        size_t outLeft = sizeof out - 1;
        size_t done = iconv(cd, &in, &inLeft, &put, &outLeft);
        iconv_close(cd);
        if (done == static_cast<size_t>(-1) || inLeft != 0) return;
        size_t length = static_cast<size_t>(put - out);
        if (length >= size) return;
        std::memcpy(buffer, out, length);
        buffer[length] = '\0';
    }
};

PosixDos posixDos;
DosServices* current = &posixDos;

}  // namespace

DosServices& dosServices() { return *current; }

ScopedDosServices::ScopedDosServices(DosServices& services) : previous(current) {
    current = &services;
}

ScopedDosServices::~ScopedDosServices() { current = previous; }
