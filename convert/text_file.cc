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

// Finds the first NUL of what the chunk holds now, once for all its lines.
void seekNul(TextFile& file) {
    const void* nul = std::memchr(file.chunk + file.start, '\0', file.end - file.start);
    file.firstNul = nul != nullptr ? static_cast<uint32_t>(static_cast<const char*>(nul) - file.chunk) : file.end;
}

// Ends the chunk, and the file, at an end-of-file mark in it.
void endAtMark(TextFile& file) {
    bool marked;
    file.end = file.start + beforeEndMark(file.chunk + file.start, file.end - file.start, marked);
    if (marked) file.ended = true;
}

// Reads more UTF-8 bytes behind the unconverted rest of raw. Those of an
// unsettled file are checked on the way until a long sequence is seen.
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
    uint32_t count = beforeEndMark(file.raw + rest, static_cast<uint32_t>(got), marked);
    if (file.encoding == TextEncoding::Unsettled && file.scan.valid && !file.scan.longSequence)
        scanUtf8(file.scan, reinterpret_cast<const unsigned char*>(file.raw + rest), count);
    file.rawEnd += count;
    if (marked) file.rawEnded = true;
}

// Converts raw UTF-8 into chunk until chunk holds something or the file
// ends. A fault stops the conversion after the bytes before it. An
// unsettled file that breaks UTF-8 after ASCII alone is Shift-JIS, and what
// was taken of it reads the same: the rest is taken as it is.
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
        bool character = !cut && startsWithUtf8Character(bytes, inLeft - step.read);
        if (!character && file.encoding == TextEncoding::Unsettled && !file.scan.multibyte) {
            file.encoding = TextEncoding::ShiftJis;
            seekNul(file);
            return file.end > 0;
        }
        file.fault = character ? TextFault::NoCp932Form : TextFault::NotUtf8;
    }
    if (file.end == 0) file.ended = true;
    seekNul(file);
    return file.end > 0;
}

// Takes into chunk the bytes that an unsettled file left in raw when it
// proved Shift-JIS.
bool takeRawAsItIs(TextFile& file) {
    file.start = 0;
    file.end = file.rawEnd - file.rawStart;
    std::memcpy(file.chunk, file.raw + file.rawStart, file.end);
    file.rawStart = file.rawEnd;
    seekNul(file);
    return true;
}

// Whether a byte is there to take, reading the next chunk when needed.
bool fillChunk(TextFile& file) {
    if (file.start < file.end) return true;
    if (file.ended) return false;
    if (file.encoding != TextEncoding::ShiftJis && (convertChunk(file) || file.ended)) return file.start < file.end;
    if (file.rawStart < file.rawEnd) return takeRawAsItIs(file);
    if (file.rawEnded) {
        file.ended = true;  // raw held the last bytes, up to the end mark
        return false;
    }
    int32_t got = readSome(file, file.chunk, TextChunkSize);
    if (got <= 0) {
        file.ended = true;
        file.failed = got < 0;
        return false;
    }
    file.start = 0;
    file.end = static_cast<uint32_t>(got);
    endAtMark(file);
    seekNul(file);
    return file.start < file.end;  // nothing when the mark came first
}

// Starts reading the file as UTF-8 (or unsettled) with `count` bytes of it
// at `bytes`, the mark left out; `whole`: they are all there is.
int16_t startUtf8(TextFile& file, TextEncoding encoding, const char* bytes, uint32_t count, bool whole) {
    if (openConverter(file.conversion, "CP932", "UTF-8") != 0) return -1;
    file.encoding = encoding;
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

// Sets the file at its start again, to be read in `encoding`. False when
// that fails (the file then counts as failed).
bool rewind(TextFile& file, TextEncoding encoding) {
    file.start = file.end = 0;
    file.rawStart = file.rawEnd = 0;
    file.rawEnded = false;
    file.fault = TextFault::None;
    file.encoding = encoding;
    file.ended = false;
    if (dosServices().seekFile(file.handle, 0) == 0) return true;
    file.ended = file.failed = true;
    return false;
}

// Checks what raw holds unconverted and the rest of the file as UTF-8,
// going on from `scan`. Whether it is UTF-8 to its end; a failed read
// fails the file. Takes raw for its reads: nothing more is converted.
bool restIsUtf8(TextFile& file, Utf8Scan& scan) {
    scanUtf8(scan, reinterpret_cast<const unsigned char*>(file.raw + file.rawStart), file.rawEnd - file.rawStart);
    file.rawStart = file.rawEnd = 0;
    while (scan.valid && !file.rawEnded) {
        int32_t got = readSome(file, file.raw, TextChunkSize);
        if (got < 0) {
            file.failed = true;
            return false;
        }
        if (got == 0) break;
        bool marked;
        scanUtf8(scan, reinterpret_cast<const unsigned char*>(file.raw),
                 beforeEndMark(file.raw, static_cast<uint32_t>(got), marked));
        file.rawEnded = marked;
    }
    file.rawEnded = true;
    return isUtf8Text(scan);
}

// Looks at the first chunk of the file, as much of it as the file has,
// until its encoding is known or the chunk is full of valid UTF-8: the
// file is then read unsettled.
int16_t findEncoding(TextFile& file) {
    // The first chunk holds at least the mark's length unless the file is
    // shorter: a read may bring fewer bytes than asked.
    uint32_t first = 0;
    bool atEnd = false;
    while (first < sizeof Utf8Mark) {
        int32_t got = readSome(file, file.chunk + first, TextChunkSize - first);
        if (got < 0) {
            file.ended = file.failed = true;
            return 0;
        }
        if (got == 0) {
            atEnd = true;
            break;
        }
        first += static_cast<uint32_t>(got);
    }
    if (first >= sizeof Utf8Mark && std::memcmp(file.chunk, Utf8Mark, sizeof Utf8Mark) == 0)
        return startUtf8(file, TextEncoding::Utf8, file.chunk, first, false);

    Utf8Scan& scan = file.scan;
    bool marked;
    scanUtf8(scan, reinterpret_cast<const unsigned char*>(file.chunk), beforeEndMark(file.chunk, first, marked));
    while (scan.valid && !marked && !atEnd && first < TextChunkSize) {
        int32_t got = readSome(file, file.chunk + first, TextChunkSize - first);
        if (got < 0) {
            file.ended = file.failed = true;
            return 0;
        }
        if (got == 0) {
            atEnd = true;
            break;
        }
        uint32_t count = beforeEndMark(file.chunk + first, static_cast<uint32_t>(got), marked);
        scanUtf8(scan, reinterpret_cast<const unsigned char*>(file.chunk + first), count);
        first += static_cast<uint32_t>(got);
    }
    bool whole = marked || atEnd;
    if (scan.valid && !whole) return startUtf8(file, TextEncoding::Unsettled, file.chunk, first, false);
    if (whole && isUtf8Text(scan)) return startUtf8(file, TextEncoding::Utf8, file.chunk, first, true);
    // Shift-JIS: the first chunk stands ready.
    file.start = 0;
    file.end = first;
    endAtMark(file);
    seekNul(file);
    return 0;
}

}  // namespace

int16_t openTextFile(TextFile& file, const char* name) {
    file.start = file.end = file.firstNul = 0;
    file.ended = file.failed = false;
    file.encoding = TextEncoding::ShiftJis;
    file.fault = TextFault::None;
    file.conversion = TextConverter{};
    file.rawStart = file.rawEnd = 0;
    file.rawEnded = false;
    file.scan = Utf8Scan{};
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
    // No conversion from UTF-8 on this system: read the bytes as they are.
    if (findEncoding(file) != 0) rewind(file, TextEncoding::ShiftJis);
    return 0;
}

SettledEncoding settleEncoding(TextFile& file) {
    if (file.encoding != TextEncoding::Unsettled) return SettledEncoding::AsRead;
    // Broken UTF-8 where the conversion stopped settles it at once; else the
    // bytes not converted yet tell.
    Utf8Scan rest;
    rest.longSequence = file.scan.longSequence;
    bool utf8 = !file.failed && file.fault != TextFault::NotUtf8 && restIsUtf8(file, rest);
    if (file.failed) {
        file.encoding = TextEncoding::ShiftJis;
        file.fault = TextFault::None;
        return SettledEncoding::Failed;
    }
    file.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    if (utf8 || !file.scan.multibyte) return SettledEncoding::AsRead;
    return rewind(file, TextEncoding::ShiftJis) ? SettledEncoding::ReadAgain : SettledEncoding::Failed;
}

void settleBeforeReading(TextFile& file) {
    if (file.encoding != TextEncoding::Unsettled) return;
    Utf8Scan whole;
    bool utf8 = restIsUtf8(file, whole);
    if (file.failed) {
        file.encoding = TextEncoding::ShiftJis;
        file.ended = true;
        return;
    }
    rewind(file, utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis);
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
        if (file.firstNul < file.start + piece) {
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
