// The sources a fresh decompile writes, cut into the block of lines of each
// entry (and the LINE items all together), for the entries an update writes
// whole or anew.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "convert/source_notes.h"

struct FreshBlocks {
    std::map<int, std::vector<std::string>> blocks;  // by entry (source_items.h), CP932 lines
    std::vector<std::string> lineItems;
};

// The lines of a text, their ends (LF, or CR LF) dropped.
std::vector<std::string> splitLines(const std::string& text);

// Adds the blocks of a fresh decompile's `text` of `file`.
void cutBlocks(FreshBlocks& fresh, const std::string& text, SourceFile file);
