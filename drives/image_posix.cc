// The system calls of drives/image_system.h on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "drives/image_system.h"

extern char** environ;

namespace {

constexpr int CouldNotRun = 127;

bool executable(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool programOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        if (executable((folder.empty() ? "." : folder) + "/" + name)) return true;
        start = end + 1;
    }
    return false;
}

int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               const std::string& folder, std::string& output) {
    output.clear();
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        errno = error;
        return -1;
    }
    if (child == 0) {
        // The signals that the run holds back are the child's own again.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const std::string& pair : environment) ::putenv(const_cast<char*>(pair.c_str()));
        int input = ::open("/dev/null", O_RDONLY);
        if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(pipeFds[1], 1) < 0 || ::dup2(pipeFds[1], 2) < 0 ||
            ::chdir(folder.c_str()) != 0)
            ::_exit(CouldNotRun);
        ::execvp(argv[0], argv.data());
        ::_exit(CouldNotRun);
    }
    ::close(pipeFds[1]);
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(pipeFds[0], chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        output.append(chunk, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int16_t copyWholeFile(int16_t from, int16_t to) {
    if (::ioctl(to, FICLONE, static_cast<int>(from)) == 0) return 0;
    struct stat st;
    if (::fstat(from, &st) != 0) return -1;
    off_t left = st.st_size;
    off_t in = 0, out = 0;
    bool inKernel = true;
    while (left > 0) {
        ssize_t done = inKernel ? ::copy_file_range(from, &in, to, &out, static_cast<size_t>(left), 0) : -1;
        if (done < 0 && inKernel && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) &&
            in == 0) {
            inKernel = false;
            continue;
        }
        if (!inKernel) {
            char chunk[65536];
            ssize_t got = ::pread(from, chunk, sizeof chunk, in);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (got == 0) break;
            for (ssize_t put = 0; put < got;) {
                ssize_t wrote = ::pwrite(to, chunk + put, static_cast<size_t>(got - put), out);
                if (wrote < 0 && errno == EINTR) continue;
                if (wrote <= 0) {
                    if (wrote == 0) errno = ENOSPC;
                    return -1;
                }
                put += wrote;
                out += wrote;
            }
            in += got;
            done = got;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return -1;
        if (done == 0) break;
        left -= done;
    }
    if (left != 0) {
        errno = EIO;  // the file grew or shrank meanwhile
        return -1;
    }
    return 0;
}

int16_t makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0 ? 0 : -1; }

int16_t removeTree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : -1;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) return -1;
    int16_t result = 0;
    while (struct dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (removeTree(path + "/" + entry->d_name) != 0) result = -1;
    }
    ::closedir(folder);
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) result = -1;
    return result;
}

int16_t makeTemporaryFolder(std::string& path) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/orbit.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) return -1;
    path = name.data();
    return 0;
}

std::vector<FileOpener> openersOf(uint64_t device, uint64_t inode) {
    std::vector<FileOpener> openers;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return openers;
    long self = static_cast<long>(::getpid());
    while (struct dirent* entry = ::readdir(processes)) {
        char* end = nullptr;
        long id = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || id == self) continue;
        std::string fdFolder = std::string("/proc/") + entry->d_name + "/fd";
        DIR* fds = ::opendir(fdFolder.c_str());
        if (fds == nullptr) continue;  // another user's, or gone
        bool holds = false;
        while (struct dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            struct stat st;
            if (::stat((fdFolder + "/" + fd->d_name).c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device &&
                static_cast<uint64_t>(st.st_ino) == inode) {
                holds = true;
                break;
            }
        }
        ::closedir(fds);
        if (!holds) continue;
        FileOpener opener;
        opener.processId = id;
        int commFd = ::open((std::string("/proc/") + entry->d_name + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
        if (commFd >= 0) {
            char name[64];
            ssize_t got = ::read(commFd, name, sizeof name - 1);
            ::close(commFd);
            if (got > 0) opener.command.assign(name, static_cast<size_t>(name[got - 1] == '\n' ? got - 1 : got));
        }
        openers.push_back(opener);
    }
    ::closedir(processes);
    return openers;
}

int16_t pointLink(const std::string& link, const std::string& target) {
    return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : -1;
}

int16_t copyFilePart(const std::string& from, int64_t offset, int64_t size, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return -1;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        int error = errno;
        ::close(in);
        errno = error;
        return -1;
    }
    off_t at = static_cast<off_t>(offset), put = 0;
    int64_t left = size;
    int16_t result = 0;
    bool inKernel = true;
    while (left > 0 && result == 0) {
        ssize_t done;
        if (inKernel) {
            done = ::copy_file_range(in, &at, out, &put, static_cast<size_t>(left), 0);
            if (done < 0 && put == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
        } else {
            char chunk[65536];
            done = ::pread(in, chunk, static_cast<size_t>(left < 65536 ? left : 65536), at);
            for (ssize_t wrote = 0; done > 0 && wrote < done;) {
                ssize_t n = ::pwrite(out, chunk + wrote, static_cast<size_t>(done - wrote), put + wrote);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    if (n == 0) errno = ENOSPC;
                    done = -1;
                    break;
                }
                wrote += n;
            }
            if (done > 0) {
                at += done;
                put += done;
            }
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) result = -1;
        else if (done == 0) {
            errno = EIO;  // the volume runs past the file's end
            result = -1;
        } else {
            left -= done;
        }
    }
    int error = errno;
    ::close(in);
    if (::close(out) != 0 && result == 0) {
        error = errno;
        result = -1;
    }
    if (result != 0) ::unlink(to.c_str());
    errno = error;
    return result;
}
