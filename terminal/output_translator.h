// Text of the terminal face: CP932 turned into the terminal's encoding, with
// the capabilities that the face sends for the PC-98 screen's effects (the
// screen model and its renderer use them; lines of text need only the
// conversion). A lead byte is held until its trail byte comes, since callers
// write byte by byte.
#pragma once

#include <cstddef>
#include <string>

#include "terminal/terminal_caps.h"
#include "text/text_converter.h"

struct OutputTranslator {
    TerminalCaps caps;            // what the PC-98 effects become
    TextConverter toTerminal;     // CP932 to the terminal's encoding
    bool passThrough = false;     // every byte unchanged (output not a terminal)
    int leadByte = -1;            // lead byte waiting for its trail byte, or -1
};

// Prepares `translator` for a terminal with `caps` whose encoding is the
// iconv name `encoding`. 0, or -1 when CP932 cannot be converted to it.
int16_t openOutputTranslator(OutputTranslator& translator, const TerminalCaps& caps,
                             const char* encoding);
void closeOutputTranslator(OutputTranslator& translator);

// Appends to `out` the terminal's form of `count` bytes of CP932 text;
// control bytes and ASCII pass unchanged.
void translateOutput(OutputTranslator& translator, const char* bytes, size_t count,
                     std::string& out);

// Appends the terminal's form of one CP932 character of `width` bytes (and
// as many columns): converted, "?" for each column when it has no form or
// would be a control, and followed by a blank when the terminal gives a
// double-byte character one column only.
void appendTerminalCharacter(OutputTranslator& translator, const char* bytes, size_t width,
                             std::string& out);
