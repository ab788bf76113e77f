// Writing the three sources into the current directory: never over a file
// unless asked, and each file whole or not at all.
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

// Writes texts[i] as SourceFileNames[i], replacing a file that DOS would
// take for that name under its own name. Each file goes to a new file beside
// it first and takes its name only once all three are written. 0, or -1 with
// the name that could not be written in `failed`, no new file left and the
// files that were there as they were.
int16_t writeSourceFiles(const std::string (&texts)[SourceFileCount], std::string& failed);
