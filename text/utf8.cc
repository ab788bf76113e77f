#include "text/utf8.h"

#include <cstring>

namespace {

constexpr uint64_t HighBits = 0x8080808080808080ull;

// Starts a sequence at lead byte `lead`. False when no sequence starts so.
bool startSequence(Utf8Scan& scan, unsigned char lead) {
    scan.low = 0x80;
    scan.high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        scan.pending = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms, no surrogates.
        scan.pending = 2;
        if (lead == 0xE0) scan.low = 0xA0;
        if (lead == 0xED) scan.high = 0x9F;
        scan.longSequence = true;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        // No overlong forms, nothing beyond U+10FFFF.
        scan.pending = 3;
        if (lead == 0xF0) scan.low = 0x90;
        if (lead == 0xF4) scan.high = 0x8F;
        scan.longSequence = true;
    } else {
        return false;
    }
    scan.multibyte = true;
    return true;
}

}  // namespace

void scanUtf8(Utf8Scan& scan, const unsigned char* bytes, size_t count) {
    size_t i = 0;
    while (scan.valid && i < count) {
        if (scan.pending > 0) {
            unsigned char next = bytes[i++];
            if (next < scan.low || next > scan.high) {
                scan.valid = false;
                return;
            }
            scan.low = 0x80;
            scan.high = 0xBF;
            --scan.pending;
            continue;
        }
        // Plain ASCII goes eight bytes at a time, up to its first other byte.
        while (i + 8 <= count) {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            uint64_t high = word & HighBits;
            if (high != 0) {
                i += static_cast<size_t>(__builtin_ctzll(high)) >> 3;
                break;
            }
            i += 8;
        }
        if (i >= count) break;
        unsigned char byte = bytes[i];
        if (byte < 0x80) {
            ++i;
            continue;
        }
        // A whole three-byte character without the overlong and surrogate
        // leads (E0, ED): the usual Japanese character, checked at once.
        // Each read as one word, its fourth byte unused.
        size_t before = i;
        while (i + 4 <= count) {
            uint32_t bytes4;
            std::memcpy(&bytes4, bytes + i, sizeof bytes4);
            unsigned char lead = static_cast<unsigned char>(bytes4);
            if ((bytes4 & 0xC0C0F0u) != 0x8080E0u || lead == 0xE0 || lead == 0xED) break;
            i += 3;
        }
        if (i != before) {
            scan.longSequence = scan.multibyte = true;
            continue;
        }
        ++i;
        if (!startSequence(scan, byte)) scan.valid = false;
    }
}

bool startsWithUtf8Character(const unsigned char* bytes, size_t count) {
    if (count == 0) return false;
    if (bytes[0] < 0x80) return true;
    Utf8Scan scan;
    if (!startSequence(scan, bytes[0])) return false;
    size_t length = static_cast<size_t>(scan.pending) + 1;
    if (count < length) return false;
    scanUtf8(scan, bytes + 1, length - 1);
    return scan.valid && scan.pending == 0;
}

size_t utf8Length(unsigned char first) {
    if (first < 0x80) return 1;
    Utf8Scan scan;
    return startSequence(scan, first) ? static_cast<size_t>(scan.pending) + 1 : 0;
}

int32_t decodeUtf8(const char* bytes, size_t count) {
    auto text = reinterpret_cast<const unsigned char*>(bytes);
    if (count == 0 || utf8Length(text[0]) != count || !startsWithUtf8Character(text, count))
        return -1;
    if (count == 1) return text[0];
    static const unsigned char FirstMasks[] = {0, 0, 0x1F, 0x0F, 0x07};
    int32_t point = text[0] & FirstMasks[count];
    for (size_t i = 1; i < count; ++i) point = (point << 6) | (text[i] & 0x3F);
    return point;
}
