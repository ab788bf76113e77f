// File names found as DOS finds them: case does not matter. The programs
// name their files in upper case (HOST.TXT, ORBIT.CNF); a copy from a DOS
// disk often arrives in lower case.
#pragma once

#include <cstddef>
#include <cstdint>

// The name to use for `upperName` (in the current directory, or in the
// folder that the name begins with, which is taken as it stands): the upper-case
// name when it is there, else the one name that differs from it only in
// case, else (no such file) the upper-case name itself. 0 with that name in
// `found`; -1 when two or more names differ from it only in case and none
// is the upper-case name, with those names, ", " between them, in `found`.
int16_t findDosName(const char* upperName, char* found, size_t size);
