// Writing to a file descriptor for the console faces.
#pragma once

#include <cstddef>

// Writes all `count` bytes, going on after interruptions and waiting while
// the descriptor is full. False when the descriptor refused them (a
// terminal that is gone gives EIO); the rest is then lost, and
// consoleOutputFailed tells, so that the program can end with a failure
// status.
bool writeAll(int fd, const char* bytes, size_t count);

// Whether any console write has failed in this run.
bool consoleOutputFailed();
