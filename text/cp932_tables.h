// The tables of the direct conversions between UTF-8 and CP932, made from
// the system's iconv when the project is built (tools/make_cp932_tables.cc),
// so that both directions follow iconv's rule exactly.
#pragma once

#include <cstdint>

// An entry for no character (and no CP932 form).
constexpr uint16_t NoCp932Character = 0xFFFF;
// Cp932ToUnicode's entry for a byte that begins a two-byte character.
constexpr uint16_t Cp932LeadByte = 0xFFFE;

// By code point of the Basic Multilingual Plane: the CP932 form, one byte
// (0x00-0xFF) or two (lead byte times 256 plus the second), or
// NoCp932Character. No character beyond the plane has a CP932 form.
extern const uint16_t UnicodeToCp932[0x10000];

// By code point: for a character of three UTF-8 bytes (U+0800 to U+FFFF)
// whose CP932 form has two bytes, those bytes as they lie in memory (the
// lead byte first: the machine is little-endian); 0 for every other code
// point. The same forms as UnicodeToCp932's, for the conversion's quick way,
// which then needs one test a character.
extern const uint16_t ThreeByteToDoubleByte[0x10000];

// By CP932 byte (0x00-0xFF) and by two-byte character (lead byte times 256
// plus the second): the code point, NoCp932Character, or for a single byte
// Cp932LeadByte.
extern const uint16_t Cp932ToUnicode[0x10000];

// Characters beyond the plane that the conversion to CP932 drops without a
// trace, as iconv does (the tag characters); none when DroppedFirst is
// greater than DroppedLast.
extern const uint32_t DroppedFirst;
extern const uint32_t DroppedLast;
