// The terminal's line discipline and the signals that end a full-screen run.
#pragma once

#include <cstdint>

// Whether descriptor `fd` is a terminal.
bool isTerminal(int fd);

// Columns and rows of the terminal on `fd`; false when it cannot tell.
bool terminalSize(int fd, int& columns, int& rows);

// Saves the modes of terminal `fd` and makes it raw: no echo, no line
// editing, no signals from keys, no output processing. A safety net that
// restores them at exit is registered before the change; it writes
// `closingText` (at most 255 bytes: cursor shown, attributes off) first.
// 0, or -1 when the modes cannot be read or set (nothing changed then).
int16_t enterRawMode(int fd, const char* closingText);

// Puts back the modes saved by enterRawMode; does nothing when none are
// saved, so it is safe to call more than once.
void restoreTerminalMode();

// Makes SIGINT, SIGTERM and SIGHUP only note that they came and wake a key
// wait that sleeps in poll() on breakWakeDescriptor.
void catchBreakSignals();

// Whether one of those signals came, or noteTerminalGone was called.
bool breakSignalled();

// The number of the first of those signals; SIGHUP after noteTerminalGone;
// 0 when none came.
int breakSignalNumber();

// The terminal cannot be written any more: the run ends as on a hang-up.
void noteTerminalGone();

// Readable once a break signal came (-1 before catchBreakSignals), so that
// a key wait without a timeout still sees the signal.
int breakWakeDescriptor();
