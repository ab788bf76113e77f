#include "convert/reading_mode.h"

namespace {

uint8_t offsetIn(const SourceReader& reader, const char* at) {
    long offset = at - reader.line;
    return static_cast<uint8_t>(offset < 0 ? 0 : offset > LineBufferSize - 1 ? LineBufferSize - 1 : offset);
}

}  // namespace

void NotedReading::item(const SourceReader& reader, ItemKind kind, int entry, int slot, const char* start,
                        const char* end) {
    notes.items.push_back({file, kind, static_cast<int16_t>(entry), static_cast<int8_t>(slot), reader.lineNumber,
                           offsetIn(reader, start), offsetIn(reader, end)});
}

void NotedReading::fault(const SourceReader& reader, const char* start, int16_t message) {
    notes.faults.push_back({file, reader.lineNumber, offsetIn(reader, start), message});
    ++faults;
}

int16_t NotedReading::finish(SourceReader& reader) {
    int16_t result = finishSource(reader);
    return faults > 0 ? -1 : result;
}
