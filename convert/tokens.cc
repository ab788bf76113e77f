#include "convert/tokens.h"

#include <cstring>

#include "store/config.h"
#include "store/sjis.h"

namespace {

constexpr unsigned char FullWidthLead = 0x81;
constexpr unsigned char FullWidthSpaceTrail = 0x40;
// Line 1 runs at most at the sixth speed of BaudTable, 19200 bps.
constexpr int FirstLineBaudCount = 6;

bool isTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Whether a double-byte character starts at `text`.
bool isDoubleByte(const char* text) {
    return isLeadByte(static_cast<unsigned char>(text[0])) &&
           isTrailByte(static_cast<unsigned char>(text[1]));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Beyond every value a number may stand for; a longer run keeps this value.
constexpr uint64_t DigitsCeiling = uint64_t{1} << 40;

// The digit run's value, held at DigitsCeiling when larger, and its
// terminator consumed.
uint64_t takeDigits(char*& cursor) {
    uint64_t value = 0;
    while (isDigit(*cursor)) {
        value = value * 10 + static_cast<uint64_t>(*cursor++ - '0');
        if (value > DigitsCeiling) value = DigitsCeiling;
    }
    if (*cursor == '\0') return value;
    int width = isDoubleByte(cursor) ? 2 : 1;
    for (int i = 0; i < width; ++i) *cursor++ = '\0';
    return value;
}

// Length of the text up to the first single-byte `delimiter` on the line,
// or -1 when the LF or the end of the text comes first.
int measureDelimited(const char* cursor, char delimiter) {
    const char* scan = cursor;
    while (*scan != delimiter) {
        if (*scan == '\0' || *scan == '\n') return -1;
        scan += isDoubleByte(scan) ? 2 : 1;
    }
    return static_cast<int>(scan - cursor);
}

}  // namespace

unsigned char skipBlanks(char*& cursor) {
    for (;;) {
        unsigned char byte = static_cast<unsigned char>(*cursor);
        if (byte == ' ' || byte == '\t') {
            ++cursor;
        } else if (byte == FullWidthLead) {
            if (static_cast<unsigned char>(cursor[1]) == FullWidthSpaceTrail) {
                cursor += 2;
            } else {
                ++cursor;
                *cursor = '\0';
                return 0;
            }
        } else if (byte == '\n') {
            *cursor = '\0';
            return 0;
        } else {
            return byte;
        }
    }
}

int16_t takeNumber(char*& cursor) {
    uint64_t value = takeDigits(cursor);
    return value > INT16_MAX ? INT16_MAX : static_cast<int16_t>(value);
}

int32_t takeLongNumber(char*& cursor) {
    uint64_t value = takeDigits(cursor);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

char* cutAtDelimiter(char*& cursor, char delimiter) {
    char* start = cursor;
    while (*cursor != delimiter && *cursor != '\0') cursor += isDoubleByte(cursor) ? 2 : 1;
    if (*cursor != '\0') *cursor++ = '\0';
    return start;
}

int16_t takeDelimited(char* field, char*& cursor, char delimiter, int longest) {
    int length = measureDelimited(cursor, delimiter);
    if (length <= 0 || length > longest) return -1;
    const char* text = cutAtDelimiter(cursor, delimiter);
    std::memcpy(field, text, static_cast<size_t>(length) + 1);
    return 0;
}

int16_t takeQuoted(char* field, char*& cursor, int longest) {
    if (skipBlanks(cursor) == 0) return -1;
    if (*cursor++ != '"') return -1;
    if (*cursor == '"') {
        ++cursor;
        return 0;
    }
    return takeDelimited(field, cursor, '"', longest);
}

int16_t takeBaudRate(char*& cursor, int lineIndex) {
    int32_t speed = takeLongNumber(cursor);
    int searched = lineIndex == 0 ? FirstLineBaudCount : BaudCount;
    for (int i = 0; i < searched; ++i)
        if (BaudTable[i] == speed) return static_cast<int16_t>(i + 1);
    return 0;
}

bool takeKeyword(char*& cursor, const char* keyword) {
    size_t length = std::strlen(keyword);
    if (std::strncmp(cursor, keyword, length) != 0) return false;
    cursor += length;
    return true;
}
