// The terminal's line discipline, the text that gives its screen back on
// every way out, and the signals of the screen (resize, stop, continue).
#pragma once

#include <cstddef>
#include <cstdint>

// Whether descriptor `fd` is a terminal.
bool isTerminal(int fd);

// Columns and rows of the terminal on `fd`; false when it cannot tell.
bool terminalSize(int fd, int& columns, int& rows);

// The text (at most 255 bytes: attributes off, cursor shown, the shell's
// screen back) that every way out writes to the screen `fd` before the
// modes are put back: the normal end, exit(), and the fatal signals. An
// empty text writes nothing. Its first `screenPart` bytes give the screen
// back; while the terminal is given back (stopped by Ctrl-Z) only the rest
// is written.
void setClosingText(int fd, const char* text, size_t screenPart = 0);

// Writes the closing text now, once; async-signal-safe. Later ways out
// write nothing until setClosingText is called again.
void writeClosingText();

// Saves the modes of terminal `fd` and makes it raw: no echo, no line
// editing, no signals from keys, no output processing; keys typed before
// are kept. A safety net that restores them at exit and at a fatal signal
// is registered before the change; it writes the closing text first (see
// setClosingText).
// 0, or -1 when the modes cannot be read or set (nothing changed then).
int16_t enterRawMode(int fd);

// While the program is stopped (Ctrl-Z) the terminal is given back: it has
// the modes saved by enterRawMode; after it is continued, the raw modes
// again. The modes change only where they are ours.
void leaveRawModeForNow();
void takeRawModeAgain();

// Whether the terminal is the shell's since leaveRawModeForNow: a run that
// ends then (SIGTERM and SIGCONT to a stopped job) leaves its screen and
// modes alone, and its last line goes out as a background job's would.
bool terminalGivenBack();

// Puts back the modes saved by enterRawMode; does nothing when none are
// saved, so it is safe to call more than once. Async-signal-safe.
void restoreTerminalMode();

// Makes SIGWINCH, SIGTSTP and SIGCONT only note that they came, so that the
// key wait can draw the screen again, or leave it and stop, and come back.
void catchScreenSignals();

// Whether the signal came since the last call (then it is taken).
bool takeResizeSignal();
bool takeSuspendSignal();
bool takeResumeSignal();

// Stops the program as SIGTSTP does by default, returning when it is
// continued. The terminal is to be left tidy before.
void stopAsSuspended();
