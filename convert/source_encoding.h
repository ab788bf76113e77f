// Which encoding a text source is in. A source that begins with the UTF-8
// byte order mark, or that is valid UTF-8 up to its end and holds at least
// one sequence of three or four bytes (every Japanese character in UTF-8 is
// one), is UTF-8; every other source is Shift-JIS. A Shift-JIS text with
// kana or kanji is almost never valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr unsigned char Utf8Mark[3] = {0xEF, 0xBB, 0xBF};

// The state of a UTF-8 check over a text given in pieces.
struct Utf8Scan {
    bool valid = true;          // no byte so far breaks UTF-8
    bool longSequence = false;  // a sequence of three or four bytes was seen
    int pending = 0;            // continuation bytes still wanted
    unsigned char low = 0x80;   // range of the next continuation byte
    unsigned char high = 0xBF;
};

// Checks the next `count` bytes. Stops early once the text is not UTF-8.
void scanUtf8(Utf8Scan& scan, const unsigned char* bytes, size_t count);

// Whether a text checked whole by `scan` is to be read as UTF-8.
bool isUtf8Text(const Utf8Scan& scan);

// Whether `bytes` begin with one well-formed UTF-8 character.
bool startsWithUtf8Character(const unsigned char* bytes, size_t count);
