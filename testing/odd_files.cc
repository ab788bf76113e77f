/*
 * Pairs a description with a captureless lambda, which converts to the plain function pointer
 * OddFile holds.
 */
#include "testing/odd_files.h"

#include <sys/stat.h>
#include <unistd.h>

// An entry that already exists makes the system call fail, so the result is false.
const OddFile OddFiles[3] = {
    {"a folder", [](const char* name) { return ::mkdir(name, 0755) == 0; }},
    {"a FIFO", [](const char* name) { return ::mkfifo(name, 0644) == 0; }},
    {"a link to a device", [](const char* name) { return ::symlink("/dev/zero", name) == 0; }},
};
