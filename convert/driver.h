// The converter's main sequence: banner, tables, the three sources, line
// completion, save and result, all reported on the console.
#pragma once

#include <cstdint>

#include "store/config.h"
// The run's records; the tables exist while runConvert runs.
#include "store/run_config.h"

// Process exit statuses of a run.
constexpr int ConvertSucceeded = 0;
constexpr int ConvertFailed = 1;

struct MemorySources;

// Puts the records into the converter's start state, then announces and
// reads HOST.TXT, MENU.TXT and BBS.TXT (the files, or their texts in
// `memory`), stopping at the first that fails. 0 when all three were read,
// else -1.
int16_t loadTextSources(HostConfig& host, BoardIoConfig& boardIo, MenuEntry* menus, BoardEntry* boards,
                        MemorySources* memory = nullptr);

// Counts the lines that the sources configured (speed and modem command
// both set) in lineCount and gives every other line the default settings.
void completeLines(HostConfig& host);

// One whole run in the current directory. ORBIT.CNF is written only when
// every source was read; a failed save is reported with its cause. ConvertSucceeded, or ConvertFailed.
int runConvert();
