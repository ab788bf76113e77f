// The terminal's line discipline and the signals that end a run.
#pragma once

#include <cstdint>

// Whether descriptor `fd` is a terminal.
bool isTerminal(int fd);

// Columns and rows of the terminal on `fd`; false when it cannot tell.
bool terminalSize(int fd, int& columns, int& rows);

// The text (at most 255 bytes: attributes off, cursor shown, the shell's
// screen back) that every way out writes to the screen `fd` before the
// modes are put back: the normal end, exit(), and the fatal signals. An
// empty text writes nothing.
void setClosingText(int fd, const char* text);

// Writes the closing text now, once; async-signal-safe. Later ways out
// write nothing until setClosingText is called again.
void writeClosingText();

// Saves the modes of terminal `fd` and makes it raw: no echo, no line
// editing, no signals from keys, no output processing; keys typed before
// are kept. A safety net that
// restores them at exit is registered before the change; it writes the
// closing text first (see setClosingText).
// 0, or -1 when the modes cannot be read or set (nothing changed then).
int16_t enterRawMode(int fd);

// While the program is stopped (Ctrl-Z) the terminal has the modes saved by
// enterRawMode; after it is continued, the raw modes again. Both do nothing
// when the modes are not ours.
void leaveRawModeForNow();
void takeRawModeAgain();

// Puts back the modes saved by enterRawMode; does nothing when none are
// saved, so it is safe to call more than once. Async-signal-safe.
void restoreTerminalMode();

// Makes SIGINT, SIGTERM and SIGHUP only note that they came.
void catchBreakSignals();

// Whether one of those signals came, and which (0: none; SIGHUP after
// noteTerminalGone).
bool breakSignalled();
int breakSignalNumber();

// The terminal cannot be written any more: the run ends as on a hang-up.
void noteTerminalGone();

// Readable once a signal of catchBreakSignals or catchScreenSignals came
// (-1 before either), so that a key wait that sleeps in poll() without a
// timeout still sees it; drainWakeDescriptor empties it before the flags
// are looked at.
int breakWakeDescriptor();
void drainWakeDescriptor();

// Makes the signals that would end the program at once (SIGQUIT, SIGABRT,
// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGUSR1, SIGUSR2, SIGALRM) first run the
// clean-up, write the closing text and restore the terminal's modes, and
// then take their default action. SIGPIPE and SIGXFSZ are ignored, so that
// a failing write returns its error instead of ending the program.
void catchFatalSignals();

// For a program without a screen (convert): SIGINT, SIGTERM and SIGHUP end
// it as the fatal signals do, after the clean-up. One that the program was
// started with ignored (nohup, a background job) stays ignored.
void endOnBreakSignals();

// What the fatal-signal handler calls before it restores the terminal; it
// must be async-signal-safe. Null: nothing.
void setFatalSignalCleanup(void (*cleanup)());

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
