// The signals that end a run, for every program: the break signals (INT,
// TERM, HUP) noted for the key wait or ending the run at once, and the
// fatal ones ending it after the clean-up. A pipe that the handlers write to
// wakes a key wait that sleeps in poll() without a race.
#pragma once

// Makes SIGINT, SIGTERM and SIGHUP only note that they came.
void catchBreakSignals();

// Whether one of those signals came, and which (0: none; SIGHUP after
// noteTerminalGone).
bool breakSignalled();
int breakSignalNumber();

// The terminal cannot be written any more: the run ends as on a hang-up.
void noteTerminalGone();

// Readable once a signal of catchBreakSignals, or one that a handler
// passes on through wakeKeyWait, came (-1 before the pipe is opened), so
// that a key wait that sleeps in poll() without a timeout still sees it;
// drainWakeDescriptor empties it before the flags are looked at.
int breakWakeDescriptor();
void drainWakeDescriptor();

// Opens the wake pipe, both ends non-blocking and closed on exec; once.
void openWakeDescriptor();

// Makes breakWakeDescriptor readable; async-signal-safe, for handlers.
void wakeKeyWait();

// Makes the signals that would end the program at once (SIGQUIT, SIGABRT,
// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGUSR1, SIGUSR2, SIGALRM) first run the
// clean-up and give the terminal back (see setFatalSignalRestore), and then
// take their default action. SIGPIPE and SIGXFSZ are ignored, so that a
// failing write returns its error instead of ending the program.
void catchFatalSignals();

// For a program without a screen (convert): SIGINT, SIGTERM and SIGHUP end
// it as the fatal signals do, after the clean-up. One that the program was
// started with ignored (nohup, a background job) stays ignored.
void endOnBreakSignals();

// What the fatal-signal handler calls first: the run's clean-up (its files).
// It must be async-signal-safe. Null: nothing.
void setFatalSignalCleanup(void (*cleanup)());

// What the fatal-signal handler calls after the clean-up: the terminal
// face's restore of the screen and the modes. Async-signal-safe; null:
// nothing (no terminal was changed).
void setFatalSignalRestore(void (*restore)());

// Installs `handler` for signal `number` with sigaction's `flags` (0 for
// handlers that only note: no restart, so that a waiting poll() returns at
// once).
void installSignalHandler(int number, void (*handler)(int), int flags);
