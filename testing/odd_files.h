// The entries that stand where a regular file is expected and must be
// refused: each made under a given name in the current folder.
#pragma once

struct OddFile {
    const char* what;
    bool (*make)(const char* name);  // whether it could be made
};

// A folder, a FIFO (which must not block), a symbolic link to a device.
extern const OddFile OddFiles[3];
