// The temporary files that a run is making beside the files it replaces:
// named, recorded (in memory for a fatal signal, in the lock file for the
// next run after a kill) and only then made, so that no file is ever
// removed for looking like one of ours.
#pragma once

#include <cstddef>
#include <cstdint>

// Picks a free name beside `like` (`like`, a dot and six letters or digits)
// and records it as ours; the caller makes the file of that name. 0, or -1
// with errno (the record could not be written).
int16_t nameTemporaryBeside(const char* like, char* name, size_t size);

// Names, records and creates a new file beside `like` with the permission
// bits `mode`. Handle, or NoHandle with errno and nothing recorded.
int16_t createTemporaryBeside(const char* like, uint32_t mode, char* name, size_t size);

// The file is renamed into place or removed: no longer ours to remove.
void forgetTemporaryFile(const char* name);

// Removes every temporary file being written, if any. Async-signal-safe: only
// unlink is called.
void removeTemporaryFileNow();
