// The lock that one program run holds on ORBIT.CNF, so that two runs never
// write over each other's work.
//
// The lock is a file beside the configuration (ORBIT.LCK beside ORBIT.CNF,
// beside the file a symbolic link leads to), locked with flock so that a
// killed holder leaves no stale lock, holding the holder's process id, and
// removed when the run ends. Where the folder refuses new files the
// configuration file itself is locked instead.
#pragma once

#include <cstdint>

// Takes the lock for `fileName`, without waiting. 0; or -1 when another run
// holds it (lastLockFault() is EWOULDBLOCK, lockHolder() its process id or 0
// when unknown) or it cannot be taken (lastLockFault() says why).
int16_t lockConfiguration(const char* fileName);
int lastLockFault();
long lockHolder();

// Removes the lock file and releases the lock; nothing when none is held.
void unlockConfiguration();

// Removes the lock file of the lock held, from the handler of a signal that
// ends the process (the lock itself ends with the process, after the file
// has gone). Async-signal-safe: only unlink is called.
void removeLockFileNow();
