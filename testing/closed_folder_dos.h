// A folder that refuses new files, over other DOS services: no lock file,
// no backup and no temporary file can be made in it; the user's state
// folder (a path holding "/state/") still takes them.
#pragma once

#include <cerrno>
#include <string>

#include "testing/forwarding_dos.h"

struct ClosedFolderDos final : ForwardingDos {
    using ForwardingDos::ForwardingDos;
    int16_t createNewFile(const char* name, uint32_t mode) override {
        if (std::string(name).find("/state/") != std::string::npos) return real.createNewFile(name, mode);
        errno = EACCES;
        return NoHandle;
    }
    // The folder (the current one) takes no names; a file in it is as
    // writable as it is, and so is every other folder.
    int16_t mayWrite(const char* name) override {
        FileStatus asked, current;
        if (real.fileStatus(name, true, asked) == 0 && real.fileStatus(".", true, current) == 0 &&
            asked.kind == FileKind::Directory && asked.device == current.device && asked.inode == current.inode) {
            errno = EACCES;
            return -1;
        }
        return real.mayWrite(name);
    }
    int16_t openOrCreateFile(const char* name, uint32_t mode) override {
        if (!real.fileExists(name)) {
            errno = EACCES;
            return NoHandle;
        }
        return real.openOrCreateFile(name, mode);
    }
};
