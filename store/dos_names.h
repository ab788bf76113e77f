// File names as DOS finds them: not case-sensitive.
#pragma once

#include <cstddef>
#include <cstdint>

// Finds the file that DOS would take for `upperName` (a name with an
// optional folder before it): 0 with the name to use in `found` (the
// upper-case name when it is there, else the one name that differs only in
// case; the upper-case name itself when none exists), -1 when two or more
// names differ from it only in case.
int16_t findDosName(const char* upperName, char* found, size_t size);
