// The words for what taking the lock found: why it was refused, and what a
// killed run's work this run finished. Each is one line's text in CP932,
// without the program's name or the sentence's last mark, which differ
// between the programs.
#pragma once

#include <string>

#include "store/config_lock.h"

// Why the lock of `configName` (ORBIT.CNF) was not taken.
std::string lockRefusalText(const LockOutcome& outcome, const char* configName);

// What was finished for a killed run, one text per thing done; none when
// nothing was.
std::string restoredText(const Recovery& recovery, const char* configName);
std::string renamesCompletedText(const Recovery& recovery);
