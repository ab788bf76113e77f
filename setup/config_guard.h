// How setup holds ORBIT.CNF for its run: locked from start to end, loaded
// only when it can be read, and saved only over what was loaded.
#pragma once

#include <cstdint>

// Finds ORBIT.CNF as DOS finds it (orbit.cnf when there is no ORBIT.CNF;
// the run then loads and saves under that name), locks it and loads it over
// the configuration in memory (a missing file leaves the defaults); `fileSize` receives the whole file's size, -1
// when there is none. -1 after one line on standard error naming the file
// and why, when another run holds the lock, the file is there but cannot
// be read, or two names differ from ORBIT.CNF only in case: setup must not
// start.
int16_t openConfiguration(int64_t& fileSize);

// Saves the configuration, unless ORBIT.CNF on disk is no longer what was
// loaded (or last saved): another program changed it. 0 when saved; -1 with
// the note to show (naming the cause in convert's words), and then a second
// save writes over the changed file unless it changes again.
int16_t saveConfigurationChecked(const char*& note);

// The note for row 25 at the start (ORBIT.CNF was restored from the journal
// of a killed run's save), or null.
const char* startingNote();

// The note for the start when a save would be refused by its own checks
// (ORBIT.CNF not writable, a folder that takes no new file, a read-only file
// system, an immutable file, no home for the journal of a save in place),
// naming the cause; null when a save can go ahead. Found by openConfiguration.
const char* unsaveableNote();

// A line to print once the screen is gone (the backup could not be made),
// or null.
const char* leavingMessage();

// Releases the lock.
void closeConfiguration();
