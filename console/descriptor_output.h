// Writing to a file descriptor for the console faces.
#pragma once

#include <cstddef>

// Writes all `count` bytes, going on after interruptions. Console output is
// never checked for errors, so a failing descriptor just loses the bytes.
void writeAll(int fd, const char* bytes, size_t count);
