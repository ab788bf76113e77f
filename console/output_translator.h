// Output of the terminal face: the PC-98 byte stream of the screens turned
// into what the terminal understands.
//
// The escape sequences of the PC-98 console become the terminal's own
// (from terminfo); CP932 text becomes the terminal's encoding. A lead byte
// and a begun escape sequence are held until the rest comes, since callers
// write byte by byte.
#pragma once

#include <cstddef>
#include <string>

#include "console/terminal_caps.h"
#include "console/text_encoding.h"

struct OutputTranslator {
    TerminalCaps caps;            // what the PC-98 effects become
    TextConversion toTerminal;    // CP932 to the terminal's encoding
    bool translateSequences = true;  // false: text only, escapes pass unchanged
    bool passThrough = false;     // every byte unchanged (output not a terminal)
    std::string sequence;         // escape sequence begun, not yet complete
    int leadByte = -1;            // lead byte waiting for its trail byte, or -1

    // Where the PC-98 cursor stands and what becomes of row 25, which is the
    // key line on a terminal of 25 rows or more and not shown on one of 24.
    int row = 0;                  // the PC-98 cursor, 0-based
    int column = 0;
    int shownRows = 25;           // 24: output meant for row 25 is dropped
    std::string attribute;        // the terminal's form of the attribute in force
    bool bottomRowTaken = false;  // the program wrote on row 25 since it was erased
    bool keyLineShown = false;    // the terminal's row 25 shows a key line
};

// Prepares `translator` for a terminal with `caps` whose encoding is the
// iconv name `encoding`. 0, or -1 when CP932 cannot be converted to it.
int16_t openOutputTranslator(OutputTranslator& translator, const TerminalCaps& caps,
                             const char* encoding, bool translateSequences);
void closeOutputTranslator(OutputTranslator& translator);

// Appends to `out` the terminal's form of `count` PC-98 console bytes.
void translateOutput(OutputTranslator& translator, const char* bytes, size_t count,
                     std::string& out);

// Appends to `out` the key line `hint` (CP932 text, cut to 79 columns) on
// row 25, then puts the cursor and the attribute back. Nothing when row 25
// is not shown or the program's own text stands there (a note, which stays
// until row 25 is erased). Program text on row 25 erases the key line first.
void appendKeyLine(OutputTranslator& translator, const std::string& hint, std::string& out);
