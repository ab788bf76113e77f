// The converter's main sequence: banner, tables, the three sources, line
// completion, save and result, all reported on the console.
#pragma once

#include <cstdint>

#include "store/config.h"
// The run's records; the tables exist between allocateTables and the end of
// runConvert.
#include "store/run_config.h"

// Process exit statuses of a run.
constexpr int ConvertSucceeded = 0;
constexpr int ConvertFailed = 1;

// Obtains both tables zero-filled; both requests are made even when the
// first fails. 0, or -1 when either is missing.
int16_t allocateTables();

// Releases whatever allocateTables obtained.
void releaseTables();

// Puts the configuration into the converter's start state, then announces
// and reads HOST.TXT, MENU.TXT and BBS.TXT, stopping at the first that
// fails. 0 when all three were read, else -1.
int16_t loadTextSources();

// Counts the lines that the sources configured (speed and modem command
// both set) in lineCount and gives every other line the default settings.
void completeLines(HostConfig& host);

// One whole run in the current directory. ORBIT.CNF is written only when
// every source was read; a failed save is reported with its cause. ConvertSucceeded, or ConvertFailed.
int runConvert();
