// Shift-JIS (code page 932) byte classes shared by the readers and editors.
#pragma once

#include <cstdint>

// Lead byte of a double-byte character: 0x81-0x9F or 0xE0-0xFC.
inline bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
