#include "convert/tokens.h"

#include <cstring>

#include "store/config.h"
#include "text/sjis.h"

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

// Beyond every value a number may stand for; a longer run keeps this value.
constexpr uint64_t DigitsCeiling = uint64_t{1} << 40;
// Runs up to this many digits cannot wrap 64 bits.
constexpr long LongestExactRun = 18;

// The digit run's value, held at DigitsCeiling when larger, and its
// terminator consumed.
uint64_t takeDigits(char*& cursor) {
    // A local cursor: stores through a char pointer could otherwise alias
    // the caller's cursor and be reloaded at every byte.
    char* at = cursor;
    uint64_t value = 0;
    for (uint64_t digit; (digit = static_cast<uint64_t>(static_cast<unsigned char>(*at)) - '0') <= 9; ++at)
        value = value * 10 + digit;
    if (at - cursor > LongestExactRun) {
        // A long run may have wrapped: count again from its first non-zero
        // digit, holding the value at the ceiling.
        const char* digit = cursor;
        while (digit < at && *digit == '0') ++digit;
        value = 0;
        for (; digit < at && value < DigitsCeiling; ++digit)
            value = value * 10 + static_cast<unsigned>(*digit - '0');
        if (value > DigitsCeiling) value = DigitsCeiling;
    }
    if (*at != '\0') {
        bool twoBytes = isDoubleByte(at);
        at[0] = '\0';
        if (twoBytes) at[1] = '\0';
        at += twoBytes ? 2 : 1;
    }
    cursor = at;
    return value;
}

// Length of the text up to the first single-byte `delimiter` on the line,
// or -1 when the LF or the end of the text comes first.
int measureDelimited(const char* cursor, char delimiter) {
    const char* scan = cursor;
    for (;;) {
        auto byte = static_cast<unsigned char>(*scan);
        if (byte == static_cast<unsigned char>(delimiter)) break;
        if (byte < 0x80) {
            if (byte == '\0' || byte == '\n') return -1;
            ++scan;
            continue;
        }
        scan += isDoubleByte(scan) ? 2 : 1;
    }
    return static_cast<int>(scan - cursor);
}

}  // namespace

unsigned char skipBlanks(char*& cursor) {
    char* at = cursor;  // local, as in takeDigits
    for (;;) {
        unsigned char byte = static_cast<unsigned char>(*at);
        // Most items start at once: no blank, LF, tab or full-width space.
        if (byte > ' ' && byte != FullWidthLead) {
            cursor = at;
            return byte;
        }
        if (byte == ' ' || byte == '\t') {
            ++at;
        } else if (byte == FullWidthLead) {
            if (static_cast<unsigned char>(at[1]) == FullWidthSpaceTrail) {
                at += 2;
            } else {
                ++at;
                *at = '\0';
                cursor = at;
                return 0;
            }
        } else {
            if (byte == '\n') {
                *at = '\0';
                byte = 0;
            }
            cursor = at;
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
    // The delimiter found by the measure is the one cutAtDelimiter would
    // find: cut there at once.
    cursor[length] = '\0';
    std::memcpy(field, cursor, static_cast<size_t>(length) + 1);
    cursor += length + 1;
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
    // The line's NUL differs from every keyword character, so the
    // comparison never reads past the text. Most items are no keyword at
    // all: their first byte already tells.
    if (cursor[0] != keyword[0]) return false;
    size_t length = 0;
    for (; keyword[length] != '\0'; ++length)
        if (cursor[length] != keyword[length]) return false;
    cursor += length;
    return true;
}
