// Changes to a source as its file holds it, made in the readers' CP932 and
// put into the file's own bytes: every byte that no change touches stays as
// it is, in whatever encoding and with whatever line ends the file has.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/source_document.h"

struct SourceEdits {
    struct Replace {
        size_t line;         // physical line, from 0
        size_t start, end;   // CP932 bytes of the line
        std::string text;    // CP932; an LF in it breaks the line, with the file's line end
    };
    struct Insert {
        size_t before;                    // the physical line they go before; the line count: at the end
        std::vector<std::string> lines;   // CP932, without line ends
        bool continuing = false;          // they go on with the line above: before other lines put there
    };
    std::vector<Replace> replaces;  // no two overlap
    std::vector<Insert> inserts;
    std::vector<bool> dropIfBlank;  // by line: a line that the changes leave blank goes
};

// The line `line` of the document after the replaces on it, in CP932.
std::string editedLine(const SourceDocument& document, const SourceEdits& edits, size_t line);

// The file's bytes after the edits, or false when a text has no form in the
// file's encoding. New lines take the line end of most of the file's lines.
bool applyEdits(const SourceDocument& document, const SourceEdits& edits, std::string& bytes);
