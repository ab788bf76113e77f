#include "screen/shown_text.h"

#include <cstring>

#include "text/sjis.h"

namespace {

constexpr unsigned char Escape = 0x1b;
constexpr unsigned char Tab = 0x09;
constexpr unsigned char Delete = 0x7f;
constexpr unsigned char FirstPrintable = 0x20;
// Final bytes of an escape sequence after its "[".
constexpr unsigned char FirstFinal = 0x40;
constexpr unsigned char LastFinal = 0x7e;

// One piece of a text: a character (1 or 2 columns) or an attribute
// sequence (0 columns), `length` bytes from `start`.
struct Piece {
    size_t start;
    size_t length;
    int columns;
};

Piece pieceAt(const unsigned char* text, size_t at, size_t end, bool programText) {
    unsigned char byte = text[at];
    if (programText && byte == Escape) {
        size_t next = at + 1;
        if (next < end && text[next] == '[') ++next;
        while (next < end && !(text[next] >= FirstFinal && text[next] <= LastFinal)) ++next;
        if (next < end) ++next;
        return {at, next - at, 0};
    }
    if (isLeadByte(byte) && at + 1 < end && (programText || isTrailByte(text[at + 1])))
        return {at, 2, 2};
    return {at, 1, 1};
}

// Appends the bytes of `piece` as shown; false when `out` has no room.
bool appendPiece(char* out, size_t outSize, size_t& used, const unsigned char* text,
                 const Piece& piece, bool programText) {
    if (used + piece.length >= outSize) return false;
    if (programText) {
        std::memcpy(out + used, text + piece.start, piece.length);
    } else {
        copyShownBytes(out + used, reinterpret_cast<const char*>(text + piece.start), piece.length);
    }
    used += piece.length;
    return true;
}

}  // namespace

size_t boundedLength(const char* field, size_t size) {
    const void* end = std::memchr(field, '\0', size);
    size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - field) : size;
    // Walk the characters: a lead byte in the last place has lost its trail.
    size_t at = 0;
    while (at < length) {
        if (isLeadByte(static_cast<unsigned char>(field[at]))) {
            if (at + 1 >= length) return at;
            at += 2;
        } else {
            ++at;
        }
    }
    return length;
}

bool isTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7e) || (byte >= 0x80 && byte <= 0xfc);
}

char shownByte(unsigned char byte) {
    if (byte == Tab) return ' ';
    if (byte < FirstPrintable || byte == Delete) return '?';
    return static_cast<char>(byte);
}

void copyShownBytes(char* out, const char* bytes, size_t length) {
    const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes);
    for (size_t at = 0; at < length; ++at) {
        unsigned char byte = text[at];
        if (isLeadByte(byte) && at + 1 < length && isTrailByte(text[at + 1])) {
            out[at] = static_cast<char>(byte);
            out[at + 1] = static_cast<char>(text[at + 1]);
            ++at;
        } else if (isLeadByte(byte)) {
            out[at] = '?';
        } else {
            out[at] = shownByte(byte);
        }
    }
}

int formatShownText(char* out, size_t outSize, const char* text, size_t fieldSize, int columns) {
    bool programText = fieldSize == 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t end = programText ? std::strlen(text) : boundedLength(text, fieldSize);

    int total = 0;
    for (size_t at = 0; at < end;) {
        Piece piece = pieceAt(bytes, at, end, programText);
        total += piece.columns;
        at += piece.length;
    }
    int room = total <= columns ? columns : columns - 1;

    size_t used = 0;
    size_t afterLastCharacter = 0;  // where the mark goes when the text is cut
    int shown = 0;
    bool cut = false;
    for (size_t at = 0; at < end;) {
        Piece piece = pieceAt(bytes, at, end, programText);
        at += piece.length;
        if (cut || shown + piece.columns > room) {
            cut = true;
            // Past the cut only the attribute sequences still go out.
            if (piece.columns == 0) appendPiece(out, outSize, used, bytes, piece, programText);
            continue;
        }
        if (!appendPiece(out, outSize, used, bytes, piece, programText)) break;
        shown += piece.columns;
        afterLastCharacter = used;
    }
    if (total > columns && columns > 0 && used + 1 < outSize) {
        std::memmove(out + afterLastCharacter + 1, out + afterLastCharacter, used - afterLastCharacter);
        out[afterLastCharacter] = CutMark;
        ++used;
        ++shown;
    }
    out[used] = '\0';
    return shown;
}
