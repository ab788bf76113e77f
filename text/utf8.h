// The UTF-8 rules, in one scanner: well-formed characters only (no overlong
// forms, no surrogates, nothing beyond U+10FFFF), checked over a text given
// in pieces, one character, or a character's first byte.
#pragma once

#include <cstddef>
#include <cstdint>

// The state of a UTF-8 check over a text given in pieces.
struct Utf8Scan {
    bool valid = true;          // no byte so far breaks UTF-8
    bool longSequence = false;  // a sequence of three or four bytes was seen
    bool multibyte = false;     // a sequence of two or more bytes was begun: not ASCII alone
    int pending = 0;            // continuation bytes still wanted
    unsigned char low = 0x80;   // range of the next continuation byte
    unsigned char high = 0xBF;
};

// Checks the next `count` bytes. Stops early once the text is not UTF-8.
void scanUtf8(Utf8Scan& scan, const unsigned char* bytes, size_t count);

// Whether `bytes` begin with one well-formed UTF-8 character.
bool startsWithUtf8Character(const unsigned char* bytes, size_t count);

// Length of a UTF-8 character by its first byte: 1 to 4, or 0 for a byte
// that cannot begin one.
size_t utf8Length(unsigned char first);

// The code point of the UTF-8 character at the start of `bytes`, or -1 when
// the bytes are not one well-formed character.
int32_t decodeUtf8(const char* bytes, size_t count);
