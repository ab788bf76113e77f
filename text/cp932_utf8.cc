#include "text/cp932_utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/cp932_tables.h"

// The vector way needs x86-64 and the C library's record of the processor.
#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#include <tmmintrin.h>
#define FIVE_AT_A_TIME 1
#endif

namespace {

constexpr uint64_t HighBits = 0x8080808080808080ull;

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the three-byte character in the low three bytes of
// `bytes` (read little-endian), taken as one.
uint32_t threeBytePoint(uint32_t bytes) {
    return (bytes & 0x0Fu) << 12 | (bytes & 0x3F00u) >> 2 | (bytes & 0x3F0000u) >> 16;
}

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

#ifdef FIVE_AT_A_TIME
// Five three-byte characters at a time by the processor's vector
// instructions (SSSE3), where it has them: each block of 15 bytes is
// checked for the five lead and ten continuation bytes at once, and its
// five code points are put together at once; their forms are looked up one
// by one. Takes up to `blocks` blocks from `in` into `put` (2 bytes a
// character) and stops before the first that holds anything else, or a
// character without a double-byte form (0 in ThreeByteToDoubleByte: so are
// the overlong forms and the surrogates). 16 bytes are read at each block.
// The blocks taken.
[[gnu::target("ssse3")]] size_t takeFiveAtATime(const unsigned char* in, char* put, size_t blocks) {
    const __m128i leadMask = _mm_setr_epi8(-16, -64, -64, -16, -64, -64, -16, -64, -64, -16, -64, -64, -16, -64, -64, 0);
    const __m128i leadBits = _mm_setr_epi8(-32, -128, -128, -32, -128, -128, -32, -128, -128, -32, -128, -128, -32,
                                           -128, -128, 0);
    // Each character's third and second bytes into one 16-bit lane, then
    // its first byte into the high half of another.
    const __m128i lowBytes = _mm_setr_epi8(2, 1, 5, 4, 8, 7, 11, 10, 14, 13, -1, -1, -1, -1, -1, -1);
    const __m128i firstBytes = _mm_setr_epi8(-1, 0, -1, 3, -1, 6, -1, 9, -1, 12, -1, -1, -1, -1, -1, -1);
    const __m128i sixBits = _mm_set1_epi8(0x3F);
    const __m128i weights = _mm_setr_epi8(1, 64, 1, 64, 1, 64, 1, 64, 1, 64, 1, 64, 1, 64, 1, 64);
    const __m128i fourBits = _mm_set1_epi16(0x0F00);
    size_t taken = 0;
    for (; taken < blocks; ++taken, in += 15, put += 10) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        __m128i shape = _mm_cmpeq_epi8(_mm_and_si128(block, leadMask), leadBits);
        if (_mm_movemask_epi8(shape) != 0xFFFF) break;
        __m128i low = _mm_maddubs_epi16(_mm_and_si128(_mm_shuffle_epi8(block, lowBytes), sixBits), weights);
        __m128i high = _mm_slli_epi16(_mm_and_si128(_mm_shuffle_epi8(block, firstBytes), fourBits), 4);
        __m128i points = _mm_or_si128(low, high);
        uint64_t four = uint64_t{ThreeByteToDoubleByte[_mm_extract_epi16(points, 0)]} |
                        uint64_t{ThreeByteToDoubleByte[_mm_extract_epi16(points, 1)]} << 16 |
                        uint64_t{ThreeByteToDoubleByte[_mm_extract_epi16(points, 2)]} << 32 |
                        uint64_t{ThreeByteToDoubleByte[_mm_extract_epi16(points, 3)]} << 48;
        uint16_t form4 = ThreeByteToDoubleByte[_mm_extract_epi16(points, 4)];
        // A lane of 0 among the four: the borrow of its subtraction sets its high bit.
        if (((four - 0x0001000100010001u) & ~four & 0x8000800080008000u) != 0 || form4 == 0) break;
        std::memcpy(put, &four, sizeof four);
        std::memcpy(put + 8, &form4, sizeof form4);
    }
    return taken;
}

// As the C library found the processor at the start (it chose its own
// string functions by it): asking the processor again costs a run dear in a
// virtual machine.
bool hasVectorInstructions() {
    static const bool has = CPU_FEATURE_ACTIVE(SSSE3);
    return has;
}
#endif

}  // namespace

// Kept out of its callers (the readers flatten their calls into themselves),
// so that its loops have the registers to themselves.
[[gnu::noinline]] ConversionStep convertUtf8ToCp932(const char* bytes, size_t count, char* out, size_t room) {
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
            // Then three-byte characters with a double-byte form (the
            // half-width kana go the long way), two at a time while eight
            // bytes can be read, each pair read as one word (its last two
            // bytes unused) and put as one. So many are taken as the
            // input's and the output's room allow without a test of either.
            const unsigned char* before = in;
#ifdef FIVE_AT_A_TIME
            if (hasVectorInstructions()) {
                size_t blocks = std::min(static_cast<size_t>(std::max<ptrdiff_t>(end - in - 1, 0)) / 15,
                                         static_cast<size_t>(last - put) / 10);
                size_t taken = blocks > 0 ? takeFiveAtATime(in, put, blocks) : 0;
                in += 15 * taken;
                put += 10 * taken;
            }
#endif
            size_t pairs = std::min(static_cast<size_t>(std::max<ptrdiff_t>(end - in - 2, 0)) / 6,
                                    static_cast<size_t>(last - put) / 4);
            for (; pairs > 0; --pairs) {
                uint64_t bytes8;
                std::memcpy(&bytes8, in, sizeof bytes8);
                if ((bytes8 & 0xC0C0F0C0C0F0u) != 0x8080E08080E0u) break;
                uint16_t first = ThreeByteToDoubleByte[threeBytePoint(static_cast<uint32_t>(bytes8))];
                uint16_t second = ThreeByteToDoubleByte[threeBytePoint(static_cast<uint32_t>(bytes8 >> 24))];
                if (first == 0 || second == 0) break;
                uint32_t both = static_cast<uint32_t>(first) | static_cast<uint32_t>(second) << 16;
                std::memcpy(put, &both, sizeof both);
                put += 4;
                in += 6;
            }
            if (end - in >= 4 && last - put >= 2) {
                uint32_t bytes4;
                std::memcpy(&bytes4, in, sizeof bytes4);
                uint16_t form = (bytes4 & 0xC0C0F0u) == 0x8080E0u ? ThreeByteToDoubleByte[threeBytePoint(bytes4)] : 0;
                if (form != 0) {
                    std::memcpy(put, &form, sizeof form);
                    put += 2;
                    in += 3;
                }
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
