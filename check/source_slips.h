// What convert takes without a word but that is most often a slip: a line
// left unused for want of its modem command, a number without digits or
// whose terminator swallowed a character, a value that a later item
// replaces, a text that setup's field editor cannot change whole, a line
// read in pieces, the rest of a line that is never read.
#pragma once

#include <string>
#include <vector>

#include "check/source_view.h"
#include "store/config_image.h"

struct SourceSlip {
    SourceFile file;
    FilePlace place;
    std::string text;  // CP932
};

// Every slip of the sources; `records` are what the readers made of them.
std::vector<SourceSlip> findSlips(const SourceView& view, const ConfigurationRecords& records);
