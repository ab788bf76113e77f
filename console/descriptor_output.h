// Writing to a file descriptor for the console faces.
#pragma once

#include <cstddef>

// Writes all `count` bytes, going on after interruptions and waiting while
// the descriptor is full. False when the descriptor refused them (a
// terminal that is gone gives EIO); the rest is then lost.
bool writeAll(int fd, const char* bytes, size_t count);
