// ORBIT.CNF as the system finds it: through symbolic links the kernel
// follows (so that its protections of links in shared folders apply), with
// its folder taken from the file that was opened.
#pragma once

#include <cstdint>

#include "store/dos.h"
#include "store/file_names.h"

struct TargetFile {
    char path[PathLimit];    // the file itself, every link followed
    char folder[PathLimit];  // the folder that holds it
    bool exists = false;
    FileStatus status;         // when it exists: what was opened
    int16_t handle = NoHandle;  // when it exists: open with the mode asked
};

// Finds `fileName` and opens it with `mode` (AccessRead or AccessReadWrite),
// without waiting; for writing, anything but a regular file is refused (for
// reading, `status` tells what it is). A name that leads nowhere yet (no file, or a link whose
// target is missing) gives the path a new file would take. Any symbolic link
// on the way that stands in a sticky folder writable by others and belongs
// to neither this user nor the folder's owner is refused (errno
// UntrustedLink), as the kernel's protection of such links would. 0, or -1
// with errno (the cause as file_fault.h gives it) and nothing left open.
int16_t openTarget(const char* fileName, int16_t mode, TargetFile& target);

// Closes the target's handle, if open, keeping errno.
void closeTarget(TargetFile& target);
