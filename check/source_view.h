// The three sources as check --sources looks at them: each file as it is,
// the readers' notes of it, and the way from a place the readers name (their
// line, a piece of at most 80 bytes, and a byte in it) to the file's own
// line and byte column, as editors count them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/source_document.h"
#include "convert/source_notes.h"

struct SourceView {
    SourceDocument documents[SourceCount];
    std::vector<PiecePlace> places[SourceCount];  // by the readers' line, from 1
    SourceNotes notes;
};

// A place in a file: its physical line and byte column, both from 0.
struct FilePlace {
    size_t line = 0;
    size_t column = 0;
};

// The piece of the readers' line `line` (from 1) of `file`, as they read it.
std::string pieceText(const SourceView& view, SourceFile file, int32_t line);

// The file's place of byte `start` of the readers' line `line`.
FilePlace filePlace(const SourceView& view, SourceFile file, int32_t line, size_t start);

// The physical line (from 1) of a noted item, for a message that names it.
size_t itemLine(const SourceView& view, const NotedItem& item);
