// Checks that hold for all three source readers after any input.
#pragma once

#include <string>

#include "convert/source_reader.h"
#include "fuzz/fuzz_support.h"

// A read of `size` bytes of `fileName` ended with `result`: 0 with nothing
// printed, or -1 with exactly one report (a faulty item with its line, or a
// fault of the whole file); the line buffer released and the file closed.
inline void checkReaderEnd(FuzzRun& run, const char* fileName, int16_t result, size_t size) {
    FUZZ_CHECK(run.dos.liveBlocks == 0);
    FUZZ_CHECK(run.dos.handles.empty());
    const std::string& output = run.console.output;
    if (result == 0) {
        FUZZ_CHECK(output.empty());
        return;
    }
    FUZZ_CHECK(result == -1);
    // Faults of the whole file: no line at all, a failed read.
    if (output == "データがありません。\n") return;
    if (output == std::string(fileName) + " が読み込めません。\n") return;
    std::string head = std::string("\x07") + fileName + "\nLine ";
    FUZZ_CHECK(output.compare(0, head.size(), head) == 0);
    char* end = nullptr;
    long line = std::strtol(output.c_str() + head.size(), &end, 10);
    // Pieces of at most 80 bytes: never more lines than bytes.
    FUZZ_CHECK(line >= 1 && static_cast<size_t>(line) <= size);
    FUZZ_CHECK(*end == ':');
    bool known = false;
    for (const char* message : SourceMessages)
        if (message != nullptr && std::string(end + 1) == std::string(message) + "\n") known = true;
    FUZZ_CHECK(known);
}
