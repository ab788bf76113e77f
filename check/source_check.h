// check --sources: HOST.TXT, MENU.TXT and BBS.TXT of the current directory
// read as convert finds and reads them, but every fault of every line
// reported, in the form compilers use (FILE:LINE:COLUMN: エラー: message),
// with notes for the slips convert takes without a word; then, when the
// sources hold no fault, check's checks of the configuration they give, each
// pointing at the source line of the item that made the reference.
#pragma once

#include <string>
#include <vector>

#include "check/checks.h"
#include "store/config_image.h"

struct SourceCheck {
    std::vector<std::string> lines;  // the report, CP932, one finding a line, the count last
    std::string trouble;             // why the sources could not be looked at; empty when they were
    int faults = 0;
    int notes = 0;
};

// `more`: further checks of the configuration (whether its paths are there),
// or null.
SourceCheck checkSourceFiles(std::vector<Finding> (*more)(const ConfigurationRecords&) = nullptr);
