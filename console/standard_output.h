// Standard output of the programs: the first write to it that fails is
// kept with its cause, so that a run whose output was lost (a full disk, a
// closed pipe) ends with a failure status and says so on standard error,
// instead of passing for a good one.
#pragma once

#include <cstddef>

// Notes a failed write to standard output with its errno; the first is kept.
void noteStandardOutputFault(int cause);

// Writes `count` bytes to standard output through its stdio buffer and
// flushes them. False when they could not all be written (noted).
bool writeStandardOutput(const char* bytes, size_t count);

// Flushes standard output and tells whether everything written to it in
// this run got there. When something did not, first writes one line on
// standard error: "<programName>: 標準出力に書き込めませんでした(<cause>)。",
// once a run.
bool standardOutputWritten(const char* programName);
