// The I/O fault loop: a whole run repeated with its n-th primitive call
// failing, for every n and every error that call can give (and, for writes,
// a short write), then with every call from n on failing. After each run
// the folder is checked: the file is the old bytes or the new ones (or, in
// place, the backup holds the old ones), the backup is whole, no temporary
// file or lock is left, and the run said failure unless it succeeded.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "testing/faulty_dos.h"

// Every regular file of the current folder by name.
std::map<std::string, std::string> folderFiles();

// What one run does and what its folder must hold.
struct FaultLoopCase {
    std::map<std::string, std::string> before;  // the folder's files at the start
    std::string newImage;                       // ORBIT.CNF after a successful run
    bool inPlace = false;                       // a mixed ORBIT.CNF is allowed, with the old bytes in ORBIT.BAK
    // Runs the program once under `dos`; whether it reported success.
    // `saidFailure` is set when its messages tell of a failure.
    std::function<bool(FaultyDos& dos, bool& saidFailure)> run;
};

// Runs the loop in a fresh scratch folder per run; reports through
// GoogleTest. The number of runs made.
int runFaultLoop(const FaultLoopCase& loop);
