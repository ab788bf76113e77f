// What the three source readers share: the line buffer, the reading loop
// with its line numbers, and the numbered error report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/convert_texts.h"
#include "convert/source_notes.h"
#include "convert/text_file.h"

// 80 characters and a NUL: longer physical lines are read in pieces of 80,
// each counted as a line of its own.
constexpr int LineBufferSize = 81;

// Message numbers of SourceMessages. There is no message 8.
constexpr int16_t BadMenuNumber = 0;
constexpr int16_t BadMenuName = 1;
constexpr int16_t BadJumpCode = 2;
constexpr int16_t NoMenuNumber = 3;
constexpr int16_t TooManyParameters = 4;
constexpr int16_t BadParameter = 5;
constexpr int16_t InvalidItem = 6;
constexpr int16_t BadBoardNumber = 7;
constexpr int16_t TooManyBoardPaths = 9;
constexpr int16_t BadBoardPathNumber = 10;
constexpr int16_t DuplicateBoardPath = 11;
constexpr int16_t BadBoardPath = 12;
constexpr int16_t BadBoardName = 13;
constexpr int16_t BadBoardFileName = 14;
constexpr int16_t BadModemNumber = 15;
constexpr int16_t DuplicateModemNumber = 16;
constexpr int16_t BadModemCommand = 17;
constexpr int16_t DuplicateDefinition = 18;
constexpr int16_t BadPath = 19;
constexpr int16_t BadLineNumber = 20;
constexpr int16_t BadLineSetting = 21;
constexpr int16_t BadBaudRate = 22;
constexpr int16_t BadConnection = 23;
// Messages of our own, beyond those of the original converter.
constexpr int16_t NumberTooLarge = 24;
constexpr int16_t NoCp932Character = 25;
constexpr int16_t BrokenUtf8 = 26;
constexpr int16_t NulInSource = 27;
constexpr int16_t SourceMessageCount = 28;

// Error texts by message number; entry 8 is null.
extern const char* const SourceMessages[SourceMessageCount];

// A conversion in memory as the readers see it: the texts they read in
// place of the files, the report they write in place of the console, and
// where the source being read stands.
struct MemorySources {
    const SourceTexts& texts;
    ConvertReport& report;
    const char* next = nullptr;  // the next byte of the text being read
    const char* end = nullptr;   // its end: the first 0x1A, or one past its last byte
    char line[LineBufferSize];   // its line buffer
    SourceNotes* notes = nullptr;  // where every item and fault is noted, reading on; null as convert reads
};

// One source being read: its name, line buffer, line number and file, or
// its text in memory.
struct SourceReader {
    const char* fileName;  // "HOST.TXT", "MENU.TXT" or "BBS.TXT", as reports name it
    char* line;            // the current line, LineBufferSize bytes
    int32_t lineNumber;    // lines (pieces) read so far
    TextFile file;         // a file's bytes; closed and unfailed for a text in memory
    MemorySources* memory;  // null: the file above, reports on the console
};

// Prints one line of the readers' report (printf's format): on the
// console, or into the report of a conversion in memory.
void reportLine(MemorySources* memory, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The 81-byte line buffer, or null after printing the memory message.
char* allocateLineBuffer();
// Releases a buffer of allocateLineBuffer.
void freeLineBuffer(char* buffer);

// Obtains the line buffer and opens the source under the name DOS would
// find for it (host.txt for HOST.TXT), printing the memory or the open
// failure message; a source that is no regular file is refused without
// waiting on it, and so are two names that differ only in case. 0, or -1
// with nothing left open or allocated. With `memory`, the source is its
// text there, read as a Shift-JIS file of those bytes would be; that never
// fails.
int16_t openSource(SourceReader& reader, const char* fileName, MemorySources* memory = nullptr);

// Reads the next line into the reader's buffer and counts it. False at the
// end of the file, at a line that a UTF-8 source cannot give in CP932 and
// at a line that holds a NUL byte (counted, for finishSource to report).
bool readSourceLine(SourceReader& reader);

// finishSource's and failSource's result for a source that proved
// Shift-JIS after lines were taken from it as UTF-8 (a file without the
// mark is UTF-8 only when it is valid UTF-8 to its end): nothing is
// reported, and the reader stands before the first line again, reading
// Shift-JIS. The reader reads it anew into the records as they were
// (KeptRecords).
constexpr int16_t ReadAgain = 1;

// Ends a source read to its end: -1 after the report of a line a UTF-8
// source could not give or that held a NUL byte, after "データがありません。"
// when it held no line, or when a read failed; else 0. Closes and releases.
// Or ReadAgain, with nothing reported, closed or released.
int16_t finishSource(SourceReader& reader);

// Ends a source at a faulty item: reports it with the current line number,
// closes and releases. -1; or ReadAgain, as finishSource.
int16_t failSource(SourceReader& reader, int16_t message);

// What a reader fills: a record, or a table.
struct FilledRecord {
    void* at = nullptr;
    size_t size = 0;
};

// A copy of what a reader fills, taken when the reader's file is unsettled
// (a file without the mark that is valid UTF-8 so far), so that a source
// read anew (ReadAgain) starts from the records as they were. Where no
// memory for the copy is to be had, the file's encoding is settled before
// its first line instead, by reading it through first.
struct KeptRecords {
    KeptRecords(SourceReader& reader, FilledRecord first, FilledRecord second = {});
    ~KeptRecords();
    KeptRecords(const KeptRecords&) = delete;
    KeptRecords& operator=(const KeptRecords&) = delete;
    // Whether the reader's `result` asks for the source anew; if so, the
    // records stand as they were when the copy was taken.
    bool readAgain(int16_t result);

    FilledRecord spans[2];
    char* copy = nullptr;
};

// Prints the bell and the file name on one line, then "Line n:" and the
// text of the message; in memory, also notes the fault in the report.
void reportSourceError(const char* fileName, int32_t lineNumber, int16_t message,
                       MemorySources* memory = nullptr);
