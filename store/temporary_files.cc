#include "store/temporary_files.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "store/file_names.h"

namespace {

constexpr int Slots = 3;  // the three sources of decompile
char names[Slots][PathLimit];
volatile sig_atomic_t inUse[Slots];

}  // namespace

void noteTemporaryFile(const char* name) {
    size_t length = std::strlen(name);
    if (length >= PathLimit) return;
    for (int i = 0; i < Slots; ++i) {
        if (inUse[i]) continue;
        std::memcpy(names[i], name, length + 1);
        inUse[i] = 1;  // only once the name is whole
        return;
    }
}

void forgetTemporaryFile(const char* name) {
    for (int i = 0; i < Slots; ++i)
        if (inUse[i] && std::strcmp(names[i], name) == 0) inUse[i] = 0;
}

void removeTemporaryFileNow() {
    for (int i = 0; i < Slots; ++i)
        if (inUse[i]) ::unlink(names[i]);
}
