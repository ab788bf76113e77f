// DOS text-mode reading of a source file over the DOS primitives: a CR
// directly before an LF is dropped and the byte 0x1A ends the file.
#pragma once

#include <cstdint>

constexpr uint16_t TextChunkSize = 4096;

// An open text file and the bytes read ahead from it.
struct TextFile {
    int16_t handle;             // DOS handle, NoHandle once closed
    char chunk[TextChunkSize];  // bytes read ahead
    uint16_t start;             // first unread byte of chunk
    uint16_t end;               // one past the last valid byte of chunk
    bool ended;                 // end of file, 0x1A or a failed read seen
    bool failed;                // a read of the file failed
};

// Opens `name` for reading. 0, or -1 when it cannot be opened.
int16_t openTextFile(TextFile& file, const char* name);

// Reads the next line into `buffer`: at most `capacity` - 1 characters,
// ending after the first LF, NUL-terminated. False at the end of the file
// when no character was left.
bool readTextLine(TextFile& file, char* buffer, int capacity);

// Closes the file; safe to call more than once.
void closeTextFile(TextFile& file);
