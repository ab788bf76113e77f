// The lock that one program run holds on ORBIT.CNF, so that two runs never
// write over each other's work.
//
// The lock is a file beside the configuration (ORBIT.LCK beside ORBIT.CNF,
// beside the file a symbolic link leads to), locked with flock so that a
// killed holder leaves no stale lock, holding the holder's process id and
// the record of its work under way (run_record.h), and removed when the run
// ends. Where the folder refuses new files the configuration file itself is
// locked instead. Whoever takes the lock first finishes what a killed
// holder left under way.
#pragma once

#include <cstdint>

#include "store/file_names.h"
#include "store/recovery.h"

struct LockOutcome {
    int fault = 0;     // why the lock was not taken (errno or file_fault.h), 0 when it was
    long holder = 0;   // with EWOULDBLOCK: the holder's process id, 0 when unknown
    bool lockFileInTheWay = false;  // the fault is the lock file's (it is named in lockFile)
    bool restoreFailed = false;     // the fault is a journal's that could not be restored
    char lockFile[PathLimit] = "";  // the lock file's path
    Recovery recovery;              // what this run finished for a killed one
};

// Takes the lock for `fileName`, without waiting, after finishing a killed
// holder's work. 0; or -1 when another run holds it (fault EWOULDBLOCK), a
// file other than a regular file of one link stands as the lock file, or the
// lock cannot be taken; nothing is then read or written. The signals that
// end a run are held back meanwhile.
int16_t lockConfiguration(const char* fileName, LockOutcome& outcome);

// The same for a disk image that holds the BBS folder: its lock file is the
// image's own name with ".lck" added (hdd.hdi.lck beside hdd.hdi). While a
// run holds a lock, taking one again (ORBIT.CNF inside that image) gives
// the lock held, and each unlockConfiguration gives back one taking.
int16_t lockDiskImage(const char* imageName, LockOutcome& outcome);

// Removes the lock file, while it is still the one held, and releases the
// lock, once every taking was given back; nothing when none is held.
void unlockConfiguration();

// The record holds work that this run could not finish (a file of ours that
// could not be removed): the lock file stays when the lock is given back,
// for the next run to finish that work.
void keepLockFile();

// Removes the lock file of the lock held, from the handler of a signal that
// ends the process (the lock itself ends with the process, after the file
// has gone). Async-signal-safe: only lstat, pread and unlink are called.
void removeLockFileNow();
