// ORBIT.CNF back into the three text sources, with a list of what the
// source formats cannot carry.
#pragma once

#include <string>
#include <vector>

#include "decompile/source_text.h"
#include "store/config_image.h"

// Something of ORBIT.CNF that the sources do not give back as it is.
struct Loss {
    long offset;       // the bytes of ORBIT.CNF it is about
    long size;
    std::string text;  // one CP932 line: where it is and what is lost
};

struct DecompiledSources {
    std::string hostText;   // HOST.TXT, CP932 with CR LF
    std::string menuText;   // MENU.TXT
    std::string boardText;  // BBS.TXT
    std::vector<Loss> losses;
};

// Writes the sources of `records`. Converting them gives back every byte
// of the records except those that a loss names.
DecompiledSources decompileConfiguration(const ConfigurationRecords& records,
                                         SourceEncoding encoding);
