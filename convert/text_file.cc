#include "convert/text_file.h"

#include "store/dos.h"

namespace {

constexpr int EndOfText = -1;
constexpr unsigned char DosEndOfFile = 0x1A;

// Whether a byte is there to take, reading the next chunk when needed.
bool fillChunk(TextFile& file) {
    if (file.start < file.end) return true;
    if (file.ended) return false;
    int32_t got = readBlock(file.handle, file.chunk, TextChunkSize);
    if (got <= 0) {
        file.ended = true;
        file.failed = got < 0;
        return false;
    }
    file.start = 0;
    file.end = static_cast<uint16_t>(got);
    return true;
}

// The next byte as the text-mode reader gives it, or EndOfText.
int takeTextByte(TextFile& file) {
    if (!fillChunk(file)) return EndOfText;
    unsigned char byte = static_cast<unsigned char>(file.chunk[file.start++]);
    if (byte == DosEndOfFile) {
        file.ended = true;
        file.start = file.end;
        return EndOfText;
    }
    if (byte == '\r' && fillChunk(file) && file.chunk[file.start] == '\n') {
        ++file.start;
        return '\n';
    }
    return byte;
}

}  // namespace

int16_t openTextFile(TextFile& file, const char* name) {
    file.handle = openFile(name, AccessRead);
    file.start = file.end = 0;
    file.ended = file.failed = false;
    return file.handle == NoHandle ? -1 : 0;
}

bool readTextLine(TextFile& file, char* buffer, int capacity) {
    int length = 0;
    while (length < capacity - 1) {
        int byte = takeTextByte(file);
        if (byte == EndOfText) break;
        buffer[length++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    buffer[length] = '\0';
    return length > 0;
}

void closeTextFile(TextFile& file) {
    if (file.handle != NoHandle) closeFile(file.handle);
    file.handle = NoHandle;
}
