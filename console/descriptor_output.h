// Writing to a file descriptor for the console faces.
#pragma once

#include <cstddef>

// Writes all `count` bytes, going on after interruptions. A failing
// descriptor loses the bytes; consoleOutputFailed then tells, so that the
// program can end with a failure status.
void writeAll(int fd, const char* bytes, size_t count);

// Whether any console write has failed in this run.
bool consoleOutputFailed();
