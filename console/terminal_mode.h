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

// Makes SIGINT, SIGTERM and SIGHUP only note that they came.
void catchBreakSignals();

// Whether one of those signals came.
bool breakSignalled();
