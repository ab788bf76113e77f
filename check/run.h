// One run of check: the command line, ORBIT.CNF, the report or the tree.
#pragma once

// Exit statuses.
constexpr int CheckClean = 0;    // no fault (notes do not count)
constexpr int CheckFaults = 1;   // at least one fault
constexpr int CheckTrouble = 2;  // bad usage, ORBIT.CNF missing or not 49706 bytes, output lost

int runCheck(int argc, char** argv);
