// The readers' rules to walk a line of a source again, for the tools that
// look at an item's text after the readers took it: blanks (and full-width
// spaces), a number's digits and the one character that ends it, a text up
// to its delimiter.
#pragma once

#include <cstddef>
#include <string>

#include "text/sjis.h"

inline unsigned char byteAt(const std::string& text, size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}
inline bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
inline size_t digitsEnd(const std::string& text, size_t i) {
    while (isDigit(byteAt(text, i))) ++i;
    return i;
}
// Past a number's digits and the one character that ends it.
inline size_t afterNumber(const std::string& text, size_t i) {
    i = digitsEnd(text, i);
    if (byteAt(text, i) == 0) return i;
    return i + (isLeadByte(byteAt(text, i)) && isSecondByte(byteAt(text, i + 1)) ? 2 : 1);
}
inline bool isBlankAt(const std::string& text, size_t i) {
    unsigned char byte = byteAt(text, i);
    return byte == ' ' || byte == '\t' || (byte == 0x81 && byteAt(text, i + 1) == 0x40);
}
inline size_t blanksEnd(const std::string& text, size_t i) {
    while (isBlankAt(text, i)) i += byteAt(text, i) == 0x81 ? 2 : 1;
    return i;
}
// The first single-byte `delimiter` at or after `i`, stepping over
// double-byte characters whole.
inline size_t delimiterAt(const std::string& text, size_t i, char delimiter) {
    while (i < text.size() && text[i] != delimiter) i += isLeadByte(byteAt(text, i)) && isSecondByte(byteAt(text, i + 1)) ? 2 : 1;
    return i;
}
inline std::string leadingBlanks(const std::string& text) { return text.substr(0, blanksEnd(text, 0)); }
// Where the readers' skipBlanks says the line ends: its end, an LF, or a
// full-width character other than the space.
inline bool lineEndsAt(const std::string& text, size_t i) {
    unsigned char byte = byteAt(text, i);
    return byte == 0 || byte == '\n' || (byte == 0x81 && byteAt(text, i + 1) != 0x40);
}
