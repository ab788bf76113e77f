#include "text/cp932_utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/cp932_tables.h"

namespace {

constexpr uint64_t HighBits = 0x8080808080808080ull;

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length that a UTF-8 lead byte announces as iconv reads it at the end
// of a text, the old five- and six-byte forms included, or 0.
size_t announcedLength(unsigned char lead) {
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    if ((lead & 0xFC) == 0xF8) return 5;
    if ((lead & 0xFE) == 0xFC) return 6;
    return 0;
}

// How a character that does not convert at `at` ends the step: cut when
// the bytes end inside what its lead announces, else no form.
ConversionEnd endAt(const unsigned char* at, const unsigned char* end) {
    size_t length = announcedLength(at[0]);
    if (length == 0 || static_cast<size_t>(end - at) >= length) return ConversionEnd::NoForm;
    for (const unsigned char* next = at + 1; next < end; ++next)
        if (!continuation(*next)) return ConversionEnd::NoForm;
    return ConversionEnd::CutCharacter;
}

}  // namespace

ConversionStep convertUtf8ToCp932(const char* bytes, size_t count, char* out, size_t room) {
    auto in = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = in + count;
    char* put = out;
    char* const last = out + room;
    ConversionEnd ending = ConversionEnd::Whole;
    while (in < end) {
        // With room for eight bytes either way: ASCII copied a word at a
        // time up to its first other byte; everything that the short ways
        // here do not take goes the long way below.
        if (end - in >= 8 && last - put >= 8) {
            uint64_t word;
            std::memcpy(&word, in, sizeof word);
            std::memcpy(put, &word, sizeof word);
            uint64_t high = word & HighBits;
            if (high == 0) {
                in += 8;
                put += 8;
                continue;
            }
            size_t ascii = static_cast<size_t>(__builtin_ctzll(high)) >> 3;
            in += ascii;
            put += ascii;
            // Then three-byte characters, one after the other, while they
            // have a double-byte form (the half-width kana go the long way):
            // each read as one word (its fourth byte unused), its form put
            // as two bytes. The output then moves on by two whatever the
            // form, so that the next character need not wait for this one's
            // look-up. So many are taken as the input's and the output's
            // room allow without a test of either.
            const unsigned char* before = in;
            size_t most = std::min(static_cast<size_t>(end - in - 1) / 3, static_cast<size_t>(last - put) / 2);
            for (; most > 0; --most) {
                uint32_t bytes4;
                std::memcpy(&bytes4, in, sizeof bytes4);
                if ((bytes4 & 0xC0C0F0u) != 0x8080E0u) break;
                uint32_t point = (bytes4 & 0x0Fu) << 12 | (bytes4 & 0x3F00u) >> 2 | (bytes4 & 0x3F0000u) >> 16;
                uint16_t form = UnicodeToCp932[point];
                if ((point < 0x800) | (form == NoCp932Character) | (form <= 0xFF)) break;
                uint16_t bigEndian = static_cast<uint16_t>(form >> 8 | form << 8);
                std::memcpy(put, &bigEndian, sizeof bigEndian);
                put += 2;
                in += 3;
            }
            if (in != before) continue;
        }
        unsigned char lead = *in;
        if (lead < 0x80) {
            if (put == last) {
                ending = ConversionEnd::OutputFull;
                break;
            }
            *put++ = static_cast<char>(lead);
            ++in;
            continue;
        }
        // The code point of a whole, well-formed sequence, else none.
        uint32_t point = 0x110000;
        size_t length = 0;
        if (lead >= 0xE0 && lead < 0xF0) {
            if (end - in >= 3 && continuation(in[1]) && continuation(in[2])) {
                point = (lead & 0x0Fu) << 12 | (in[1] & 0x3Fu) << 6 | (in[2] & 0x3Fu);
                length = 3;
                if (point < 0x800) point = 0x110000;  // overlong
            }
        } else if (lead >= 0xC2 && lead < 0xE0) {
            if (end - in >= 2 && continuation(in[1])) {
                point = (lead & 0x1Fu) << 6 | (in[1] & 0x3Fu);
                length = 2;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            if (end - in >= 4 && continuation(in[1]) && continuation(in[2]) && continuation(in[3])) {
                point = (lead & 0x07u) << 18 | (in[1] & 0x3Fu) << 12 | (in[2] & 0x3Fu) << 6 | (in[3] & 0x3Fu);
                length = 4;
                if (point < 0x10000) point = 0x110000;  // overlong
            }
        }
        if (point >= 0x10000) {
            if (point >= DroppedFirst && point <= DroppedLast) {
                in += length;
                continue;
            }
            ending = endAt(in, end);
            break;
        }
        uint16_t form = UnicodeToCp932[point];
        if (form == NoCp932Character) {
            ending = ConversionEnd::NoForm;
            break;
        }
        size_t width = form > 0xFF ? 2 : 1;
        if (static_cast<size_t>(last - put) < width) {
            ending = ConversionEnd::OutputFull;
            break;
        }
        if (width == 2) *put++ = static_cast<char>(form >> 8);
        *put++ = static_cast<char>(form & 0xFF);
        in += length;
    }
    return {static_cast<size_t>(reinterpret_cast<const char*>(in) - bytes), static_cast<size_t>(put - out),
            ending};
}

ConversionStep convertCp932ToUtf8(const char* bytes, size_t count, char* out, size_t room) {
    auto in = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = in + count;
    char* put = out;
    char* const last = out + room;
    ConversionEnd ending = ConversionEnd::Whole;
    while (in < end) {
        unsigned char first = *in;
        uint16_t point = Cp932ToUnicode[first];
        size_t length = 1;
        if (point == Cp932LeadByte) {
            if (end - in < 2) {
                ending = ConversionEnd::CutCharacter;
                break;
            }
            point = Cp932ToUnicode[first << 8 | in[1]];
            length = 2;
        }
        if (point == NoCp932Character) {
            ending = ConversionEnd::NoForm;
            break;
        }
        size_t width = point < 0x80 ? 1 : point < 0x800 ? 2 : 3;
        if (static_cast<size_t>(last - put) < width) {
            ending = ConversionEnd::OutputFull;
            break;
        }
        if (width == 1) {
            *put++ = static_cast<char>(point);
        } else if (width == 2) {
            *put++ = static_cast<char>(0xC0 | point >> 6);
            *put++ = static_cast<char>(0x80 | (point & 0x3F));
        } else {
            *put++ = static_cast<char>(0xE0 | point >> 12);
            *put++ = static_cast<char>(0x80 | (point >> 6 & 0x3F));
            *put++ = static_cast<char>(0x80 | (point & 0x3F));
        }
        in += length;
    }
    return {static_cast<size_t>(reinterpret_cast<const char*>(in) - bytes), static_cast<size_t>(put - out),
            ending};
}
