// The entries of ORBIT.CNF that the host would stumble on.
#pragma once

#include <string>
#include <vector>

#include "store/config_image.h"

struct Finding {
    bool fault;        // a fault; else a note, which does not fail the check
    std::string text;  // one CP932 line naming the menu, board, line or path
    long offset = -1;  // the byte in ORBIT.CNF of the field at fault, for pointing at its source; -1 for none
};

// Every fault and note of `records`, in the order host, menus, boards.
// Entries with an empty name are not examined, except as the target of a
// reference; the lines in use are lines 1 to lineCount.
std::vector<Finding> checkConfiguration(const ConfigurationRecords& records);

// How a menu or board is named in the report: "MENU12 [雑談]", "BBS3".
std::string menuLabel(const ConfigurationRecords& records, int number);
std::string boardLabel(const ConfigurationRecords& records, int number);

// The text of a text field, up to its NUL or the end of the field.
std::string fieldText(const char* field, size_t size);
