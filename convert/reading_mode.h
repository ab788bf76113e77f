// How a reader goes through its source: as convert reads (stopping at the
// first fault, noting nothing), or noting every item and fault for a tool
// that asked (source_notes.h), going on after each fault. The readers' loops
// are written once for both; convert's is compiled without a trace of the
// other.
#pragma once

#include "convert/source_notes.h"
#include "convert/source_reader.h"

struct PlainReading {
    static constexpr bool Noting = false;
};

struct NotedReading {
    static constexpr bool Noting = true;
    SourceNotes& notes;
    SourceFile file;
    int faults = 0;

    void item(const SourceReader& reader, ItemKind kind, int entry, int slot, const char* start,
              const char* end);
    void fault(const SourceReader& reader, const char* start, int16_t message);
    // The reader's result: that of finishSource, or -1 after a fault.
    int16_t finish(SourceReader& reader);
};

// The notes asked for with a text in memory, or null.
inline SourceNotes* notesOf(const SourceReader& reader) {
    return reader.memory != nullptr ? reader.memory->notes : nullptr;
}
