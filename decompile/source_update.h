// decompile --update: the configuration written into the sources that are
// already there, keeping everything of the sysop's that does not change a
// value: comments, blank lines, order, spacing, layout, encoding and line
// ends. Only an item whose value differs is rewritten, in place; an entry now
// empty loses its items; a new entry or item goes where its number puts it.
// Converting the result gives what a fresh decompile's sources give.
#pragma once

#include <string>
#include <vector>

#include "convert/source_document.h"
#include "decompile/decompiler.h"
#include "decompile/source_files.h"
#include "store/config_image.h"

struct SourceUpdate {
    std::string texts[SourceFileCount];   // the files' new bytes; an unchanged file's as they were
    bool changed[SourceFileCount] = {};   // the bytes differ from the file there (a missing file is new)
    bool whole[SourceFileCount] = {};     // written as a fresh decompile writes it, not edited
    std::vector<Loss> losses;             // what the sources cannot carry, as a fresh decompile lists it
    std::string fault;                    // the sources there hold a fault convert stops at: nothing was done
};

// `documents[i]` is the source there, or null when there is none (it is
// then written as a fresh decompile writes it, in Shift-JIS with CR LF).
// `goal` receives what converting the new sources gives.
SourceUpdate updateSources(const SourceDocument* const (&documents)[SourceFileCount],
                           const ConfigurationRecords& target, ConfigurationRecords& goal);
