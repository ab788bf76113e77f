// The system calls that working on a disk image needs beyond the DOS
// services: running mtools and fsck.fat, copying a whole image the cheap
// way, private folders, and the processes that have a file open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether a program of that name is on the PATH.
bool programOnPath(const char* name);

// Runs `arguments` (the program first, found on the PATH) in `folder` with
// the environment less LC_* and LANG plus `environment` ("NAME=VALUE"),
// standard input from /dev/null, standard output and error together into
// `output`. Its exit status; 127 when it could not be run; -1 with errno
// when no process could be made.
int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               const std::string& folder, std::string& output);

// Copies the whole of the open file `from` into the open, empty file `to`:
// a clone of its blocks where the file system can share them, else a copy
// inside the kernel, else by reading and writing. 0, or -1 with errno.
int16_t copyWholeFile(int16_t from, int16_t to);

// Makes the folder `path` with the permission bits 0700. 0, or -1 with errno
// (EEXIST when something stands there).
int16_t makeFolder(const std::string& path);

// Removes `path` and, for a folder, everything in it, never following a
// symbolic link. 0 (also when nothing is there), or -1 with errno.
int16_t removeTree(const std::string& path);

// A new private folder under $TMPDIR (or /tmp). 0 with its path, or -1 with errno.
int16_t makeTemporaryFolder(std::string& path);

// A process other than this one that has the file (device, inode) open.
struct FileOpener {
    long processId = 0;
    std::string command;  // its command name, as the system lists it
};
// Those whose open files this user may see.
std::vector<FileOpener> openersOf(uint64_t device, uint64_t inode);

// Makes `link` a symbolic link to `target`. 0, or -1 with errno.
int16_t pointLink(const std::string& link, const std::string& target);

// Copies `size` bytes of the file `from` from `offset` into the new file
// `to` (made with the permission bits 0600), the way copyWholeFile copies.
// 0, or -1 with errno.
int16_t copyFilePart(const std::string& from, int64_t offset, int64_t size, const std::string& to);
