// Shift-JIS (code page 932) character rules shared by the readers, the
// editors and the faces: which bytes begin a double-byte character, which
// can be its second byte, and how wide a character is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Lead byte of a double-byte character: 0x81-0x9F or 0xE0-0xFC.
inline bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Second byte of a double-byte character: 0x40-0x7E or 0x80-0xFC.
inline bool isSecondByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Width of the character at `at` as the readers take it: 2 for a lead byte
// followed by a second byte, else 1.
inline size_t characterWidthAt(const std::string& text, size_t at) {
    return at + 1 < text.size() && isLeadByte(static_cast<unsigned char>(text[at])) &&
                   isSecondByte(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}
