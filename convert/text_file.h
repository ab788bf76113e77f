// DOS text-mode reading of a source file over the DOS primitives: a CR
// directly before an LF is dropped and the byte 0x1A ends the file. A UTF-8
// source (see source_encoding.h) is converted to CP932 on the way in, so
// the lines are CP932 bytes whatever the file's encoding.
#pragma once

#include <cstdint>

#include "text/text_converter.h"
#include "text/utf8.h"

// The bytes read at a time. Larger reads bring nothing measurable on long
// sources, and every page of the buffer is fresh memory to a run.
constexpr uint32_t TextChunkSize = 16384;

// Why a source stopped before its end.
enum class TextFault : uint8_t {
    None,
    NoCp932Form,  // a character that CP932 lacks
    NotUtf8,      // bytes that are no UTF-8 character (a file with the mark; an unsettled file that is to be read again)
    NulByte,      // a NUL before the end mark: no text (what a crash can leave)
};

// How a file's bytes are taken.
enum class TextEncoding : uint8_t {
    ShiftJis,   // as they are
    Utf8,       // converted to CP932 on the way in
    // Converted as UTF-8, though a byte further on may yet prove the file
    // Shift-JIS: a file without the mark is UTF-8 only when it is valid
    // UTF-8 to its end. Read in one pass all the same; settleEncoding tells
    // at the reader's end what the file was.
    Unsettled,
};

// An open text file and the bytes read ahead from it.
struct TextFile {
    // Declared first, so that on the stack it lies deepest: only a UTF-8
    // file touches it, and the frames of later work reuse the pages that
    // reading the chunk has already brought in.
    char raw[TextChunkSize];    // UTF-8 bytes read, not yet converted
    int16_t handle;             // DOS handle, NoHandle once closed
    char chunk[TextChunkSize];  // CP932 bytes read ahead
    uint32_t start;             // first unread byte of chunk
    uint32_t end;               // one past the last valid byte of chunk
    uint32_t firstNul;          // the first NUL of chunk's bytes, or end: sought once a chunk
    bool ended;                 // nothing more comes into chunk
    bool failed;                // a read of the file failed
    TextEncoding encoding;
    TextFault fault;            // where the converted bytes stop, why
    TextConverter conversion;   // UTF-8 to CP932, open for a UTF-8 file
    uint32_t rawStart;
    uint32_t rawEnd;
    bool rawEnded;              // the file's bytes are all in raw
    // The bytes of an unsettled file read so far, checked as UTF-8 until
    // the first character of three or four bytes: whether there is one,
    // and whether anything but ASCII was taken.
    Utf8Scan scan;
};

// openTextFile's result for a name that is no regular file (a FIFO, a
// device, a folder): refused without waiting on it.
constexpr int16_t NotARegularSource = -2;

// Opens `name` for reading and finds its encoding from its first chunk: the
// mark, bytes that are no UTF-8, or a file that ends within the chunk tell
// it; a longer file that is valid UTF-8 so far is read unsettled. 0; -1 when
// it cannot be opened; NotARegularSource. A read that fails while the
// encoding is sought leaves the file open and failed.
int16_t openTextFile(TextFile& file, const char* name);

// Reads the next line into `buffer`: at most `capacity` - 1 characters,
// ending after the first LF, NUL-terminated. False at the end of the file
// when no character was left, at a fault of a UTF-8 file and at a line that
// holds a NUL byte (the line that holds the fault is not given).
bool readTextLine(TextFile& file, char* buffer, int capacity);

// What an unsettled file proved to be when its reader ended.
enum class SettledEncoding : uint8_t {
    AsRead,     // its lines were read as its encoding reads them (a settled file, too)
    ReadAgain,  // Shift-JIS, after characters were taken as UTF-8: the file stands at its start again, Shift-JIS
    Failed,     // a read failed before the encoding was known: the file counts as failed, with no fault
};

// Settles the encoding of a file whose reader has ended, at its end, at a
// fault or at a faulty item, by checking the bytes not taken yet. A file
// that is Shift-JIS where only ASCII was taken reads the same either way.
SettledEncoding settleEncoding(TextFile& file);

// Settles the encoding of an unsettled file before any line is taken, by
// reading it through, and sets it at its start in that encoding (two
// passes: for a reader that cannot read a file again).
void settleBeforeReading(TextFile& file);

// Closes the file; safe to call more than once.
void closeTextFile(TextFile& file);
