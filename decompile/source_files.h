// Writing the three sources into the current directory: never over a file
// unless asked, and the three new ones or the three old ones, never a mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int SourceFileCount = 3;
extern const char* const SourceFileNames[SourceFileCount];  // HOST.TXT, MENU.TXT, BBS.TXT

// A source already there under a name DOS would take for it: 0 when there
// is none; -1 with the name found (or the name asked for, when several
// names differ from it only in case) in `found`.
int16_t findSourceInTheWay(std::string& found);

// Writes texts[i] as SourceFileNames[i] into `folder` (the current
// directory's absolute path, or empty for names as they stand), replacing a
// file that DOS would take for that name under its own name. The caller
// holds the lock of the folder's ORBIT.CNF, whose lock file (`recordName`)
// keeps the record of the work: each file goes to a new file beside it,
// synced, and the three take their names in one step, with the signals held
// back and a record of the renames that the next run completes should this
// one be killed among them. 0, or -1 with the name that could not be written
// in `failed`, no new file left and the files that were there as they were.
//
// With `writing` (an update), only the sources it names are written, and each
// that it gives an old text for keeps that text beside it as its backup
// (HOST.BAK, host.bak), written as safely and taking its name in the same
// recorded set, after the sources; a backup that cannot take its name is
// named in writing->failedBackups, the sources being written all the same.
struct SourceWriting {
    bool write[SourceFileCount] = {true, true, true};
    const std::string* backup[SourceFileCount] = {};  // the old text, for the backup
    std::string failedBackups;                        // out: ", " between the names
};
int16_t writeSourceFiles(const std::string (&texts)[SourceFileCount], const std::string& folder,
                         const char* recordName, std::string& failed, SourceWriting* writing = nullptr);
