#include "convert/text_file.h"

#include <cstring>

#include "convert/source_encoding.h"
#include "store/dos.h"

namespace {

constexpr char DosEndOfFile = 0x1A;

// Reads up to `count` bytes; 0 at the end, -1 when the read failed.
int32_t readSome(TextFile& file, char* into, uint32_t count) {
    return readBlock(file.handle, into, static_cast<uint16_t>(count));
}

// The bytes of `count` that lie before the DOS end-of-file mark, and
// whether the mark is among them.
uint32_t beforeEndMark(const char* bytes, uint32_t count, bool& marked) {
    const void* mark = std::memchr(bytes, DosEndOfFile, count);
    marked = mark != nullptr;
    return marked ? static_cast<uint32_t>(static_cast<const char*>(mark) - bytes) : count;
}

// Ends the chunk, and the file, at an end-of-file mark in it.
void endAtMark(TextFile& file) {
    bool marked;
    file.end = file.start + beforeEndMark(file.chunk + file.start, file.end - file.start, marked);
    if (marked) file.ended = true;
}

// Reads more UTF-8 bytes behind the unconverted rest of raw.
void readRaw(TextFile& file) {
    uint32_t rest = file.rawEnd - file.rawStart;
    std::memmove(file.raw, file.raw + file.rawStart, rest);
    file.rawStart = 0;
    file.rawEnd = rest;
    int32_t got = readSome(file, file.raw + rest, TextChunkSize - rest);
    if (got <= 0) {
        file.rawEnded = true;
        file.failed = got < 0;
        return;
    }
    bool marked;
    file.rawEnd += beforeEndMark(file.raw + rest, static_cast<uint32_t>(got), marked);
    if (marked) file.rawEnded = true;
}

// Converts raw UTF-8 into chunk until chunk holds something or the file
// ends. A fault stops the conversion after the bytes before it.
bool convertChunk(TextFile& file) {
    file.start = file.end = 0;
    while (file.end == 0) {
        if (file.rawStart == file.rawEnd || file.fault != TextFault::None) {
            if (file.rawEnded || file.fault != TextFault::None) break;
            readRaw(file);
            continue;
        }
        const char* in = file.raw + file.rawStart;
        size_t inLeft = file.rawEnd - file.rawStart;
        ConversionStep step = convertSome(file.conversion, in, inLeft, file.chunk, TextChunkSize);
        file.rawStart += static_cast<uint32_t>(step.read);
        file.end = static_cast<uint32_t>(step.written);
        if (step.end == ConversionEnd::Whole || step.end == ConversionEnd::OutputFull) continue;
        bool cut = step.end == ConversionEnd::CutCharacter;
        if (cut && !file.rawEnded) {
            readRaw(file);  // a character cut by the end of the bytes read
            continue;
        }
        if (cut && file.failed) {
            file.rawStart = file.rawEnd;  // cut by a failed read: said as such
            continue;
        }
        auto bytes = reinterpret_cast<const unsigned char*>(in + step.read);
        file.fault = !cut && startsWithUtf8Character(bytes, inLeft - step.read) ? TextFault::NoCp932Form
                                                                                : TextFault::NotUtf8;
    }
    if (file.end == 0) file.ended = true;
    return file.end > 0;
}

// Whether a byte is there to take, reading the next chunk when needed.
bool fillChunk(TextFile& file) {
    if (file.start < file.end) return true;
    if (file.ended) return false;
    if (file.utf8) return convertChunk(file);
    int32_t got = readSome(file, file.chunk, TextChunkSize);
    if (got <= 0) {
        file.ended = true;
        file.failed = got < 0;
        return false;
    }
    file.start = 0;
    file.end = static_cast<uint32_t>(got);
    endAtMark(file);
    return file.start < file.end;  // nothing when the mark came first
}

// Starts reading the file as UTF-8 with `count` bytes of it at `bytes`.
int16_t startUtf8(TextFile& file, const char* bytes, uint32_t count, bool whole) {
    if (openConverter(file.conversion, "CP932", "UTF-8") != 0) return -1;
    file.utf8 = true;
    if (count >= sizeof Utf8Mark && std::memcmp(bytes, Utf8Mark, sizeof Utf8Mark) == 0) {
        bytes += sizeof Utf8Mark;
        count -= static_cast<uint32_t>(sizeof Utf8Mark);
    }
    std::memmove(file.raw, bytes, count);
    file.rawStart = 0;
    bool marked;
    file.rawEnd = beforeEndMark(file.raw, count, marked);
    file.rawEnded = whole || marked;
    file.start = file.end = 0;
    return 0;
}

// Reads the file from its start again after more than the first chunk was
// looked at. False when that fails (the file then counts as failed).
bool reopen(TextFile& file, const char* name) {
    closeFile(file.handle);
    file.handle = dosServices().openFileNoWait(name, AccessRead);
    if (file.handle != NoHandle) return true;
    file.ended = file.failed = true;
    return false;
}

// Looks at the file's bytes until its encoding is known and sets the file
// up to be read in it from the start. Only the first chunk is kept; a
// longer look is followed by reading the file again.
int16_t findEncoding(TextFile& file, const char* name) {
    // The first chunk holds at least the mark's length unless the file is
    // shorter: a read may bring fewer bytes than asked.
    uint32_t first = 0;
    while (first < sizeof Utf8Mark) {
        int32_t got = readSome(file, file.chunk + first, TextChunkSize - first);
        if (got < 0) {
            file.ended = file.failed = true;
            return 0;
        }
        if (got == 0) break;
        first += static_cast<uint32_t>(got);
    }
    auto bytes = reinterpret_cast<const unsigned char*>(file.chunk);
    if (first >= sizeof Utf8Mark && std::memcmp(bytes, Utf8Mark, sizeof Utf8Mark) == 0)
        return startUtf8(file, file.chunk, first, false);

    Utf8Scan scan;
    bool marked;
    scanUtf8(scan, bytes, beforeEndMark(file.chunk, first, marked));
    bool whole = marked || first == 0;
    bool onlyFirst = true;
    while (scan.valid && !whole) {
        int32_t more = readSome(file, file.raw, TextChunkSize);
        if (more < 0) {
            file.ended = file.failed = true;
            return 0;
        }
        if (more == 0) break;
        onlyFirst = false;
        uint32_t count = beforeEndMark(file.raw, static_cast<uint32_t>(more), marked);
        scanUtf8(scan, reinterpret_cast<const unsigned char*>(file.raw), count);
        whole = marked;
    }
    if (!isUtf8Text(scan)) {
        // Shift-JIS: the first chunk stands ready unless more was read.
        if (!onlyFirst && !reopen(file, name)) return 0;
        file.start = 0;
        file.end = onlyFirst ? first : 0;
        endAtMark(file);
        return 0;
    }
    if (onlyFirst) return startUtf8(file, file.chunk, first, whole);
    if (!reopen(file, name)) return 0;
    return startUtf8(file, file.chunk, 0, false);
}

}  // namespace

int16_t openTextFile(TextFile& file, const char* name) {
    file.start = file.end = 0;
    file.ended = file.failed = file.utf8 = false;
    file.fault = TextFault::None;
    file.conversion = TextConverter{};
    file.rawStart = file.rawEnd = 0;
    file.rawEnded = false;
    // Opened without waiting, so that a FIFO cannot hold the run up before
    // it is seen to be no file.
    file.handle = dosServices().openFileNoWait(name, AccessRead);
    if (file.handle == NoHandle) return -1;
    FileStatus status;
    if (dosServices().handleStatus(file.handle, status) != 0 || status.kind != FileKind::Regular) {
        closeFile(file.handle);
        file.handle = NoHandle;
        return NotARegularSource;
    }
    if (findEncoding(file, name) != 0) {
        // No conversion from UTF-8 on this system: read the bytes as they are.
        file.utf8 = false;
        if (!reopen(file, name)) return 0;
    }
    return 0;
}

bool readTextLine(TextFile& file, char* buffer, int capacity) {
    if (file.fault == TextFault::NulByte) return false;
    uint32_t length = 0;
    const uint32_t longest = static_cast<uint32_t>(capacity - 1);
    while (length < longest) {
        if (!fillChunk(file)) {
            if (file.fault != TextFault::None) return false;
            break;
        }
        // Chunks end at the end-of-file mark, so only LF and CR matter here.
        const char* at = file.chunk + file.start;
        uint32_t room = longest - length;
        uint32_t span = file.end - file.start < room ? file.end - file.start : room;
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', span));
        // A NUL would end the line quietly and let the rest of it pass for
        // nothing: a file of NULs would convert to an empty configuration.
        uint32_t piece = lf != nullptr ? static_cast<uint32_t>(lf - at) : span;
        if (std::memchr(at, '\0', piece) != nullptr) {
            file.fault = TextFault::NulByte;
            return false;
        }
        if (lf != nullptr) {
            // The piece ends with its LF; a CR directly before it is dropped.
            uint32_t take = static_cast<uint32_t>(lf - at);
            file.start += take + 1;
            if (take > 0 && lf[-1] == '\r') --take;
            std::memcpy(buffer + length, at, take);
            length += take;
            buffer[length++] = '\n';
            break;
        }
        std::memcpy(buffer + length, at, span);
        length += span;
        file.start += span;
        // A CR last may stand before an LF that has not been looked at yet.
        if (buffer[length - 1] == '\r' && fillChunk(file) && file.chunk[file.start] == '\n') {
            ++file.start;
            buffer[length - 1] = '\n';
            break;
        }
    }
    buffer[length] = '\0';
    return length > 0;
}

void closeTextFile(TextFile& file) {
    if (file.handle != NoHandle) closeFile(file.handle);
    file.handle = NoHandle;
    closeConverter(file.conversion);
}
