#include "store/temporary_files.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "store/dos.h"
#include "store/file_names.h"
#include "store/run_record.h"

namespace {

constexpr int Slots = 6;  // the three sources of decompile, each with its old file's link
char names[Slots][PathLimit];
volatile sig_atomic_t inUse[Slots];

// A free slot takes the name; only once it is whole does a signal see it.
void noteInMemory(const char* name) {
    size_t length = std::strlen(name);
    if (length >= PathLimit) return;
    for (int i = 0; i < Slots; ++i) {
        if (inUse[i]) continue;
        std::memcpy(names[i], name, length + 1);
        inUse[i] = 1;
        return;
    }
}

constexpr int MostTries = 16;

}  // namespace

int16_t nameTemporaryBeside(const char* like, char* name, size_t size) {
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    DosServices& dos = dosServices();
    for (int attempt = 0; attempt < MostTries; ++attempt) {
        uint64_t number = dos.randomNumber();
        std::string candidate = std::string(like) + ".";
        for (int i = 0; i < 6; ++i, number /= 62) candidate += Letters[number % 62];
        if (candidate.size() >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        if (dos.fileExists(candidate.c_str())) continue;
        if (addPending(PendingKind::Temporary, {candidate}, false) != 0) return -1;
        std::memcpy(name, candidate.c_str(), candidate.size() + 1);
        noteInMemory(name);
        return 0;
    }
    errno = EEXIST;
    return -1;
}

int16_t createTemporaryBeside(const char* like, uint32_t mode, char* name, size_t size) {
    DosServices& dos = dosServices();
    for (int attempt = 0; attempt < MostTries; ++attempt) {
        if (nameTemporaryBeside(like, name, size) != 0) return NoHandle;
        int16_t handle = dos.createNewFile(name, mode);
        if (handle != NoHandle) return handle;
        int error = errno;
        forgetTemporaryFile(name);
        errno = error;
        if (error != EEXIST) return NoHandle;  // taken meanwhile: another name
    }
    return NoHandle;
}

void forgetTemporaryFile(const char* name) {
    for (int i = 0; i < Slots; ++i)
        if (inUse[i] && std::strcmp(names[i], name) == 0) inUse[i] = 0;
    int error = errno;
    dropPending(PendingKind::Temporary, name, false);
    errno = error;
}

void removeTemporaryFileNow() {
    for (int i = 0; i < Slots; ++i)
        if (inUse[i]) ::unlink(names[i]);
}
