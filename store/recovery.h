// Finishing what a killed run left under way, by the next run that takes the
// lock: the renames of a set of sources completed, a save in place undone
// from its journal, the run's temporary files removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/run_record.h"
#include "store/target_file.h"

struct Recovery {
    bool restored = false;     // the configuration was written back from a journal
    std::string journal;       // the journal it came from
    std::string kept;          // or a journal not written back, over a file changed since
    int renamesCompleted = 0;  // files renamed into place for a killed run
    int temporariesRemoved = 0;
};

// Does the work of the entries (a killed holder's lock file, in folder
// `recordFolder`, which relative paths of the entries start from) and of a
// state journal of `target`'s file. 0, or -1 with errno when a journal could
// not be restored (the entries are then to be kept for a later run).
int16_t finishKilledRun(std::vector<PendingEntry> entries, const char* recordFolder, const TargetFile& target,
                        Recovery& report);
