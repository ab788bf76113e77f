/*
 * Checks the UTF-8 rules from three sides: fixed rows for decoding and for first-byte lengths, and
 * an exhaustive run over three-byte sequences. In that run decodeUtf8 is the reference for
 * scanUtf8, so the rows that pin decodeUtf8 down by hand carry the larger test too. A Utf8Scan
 * keeps its state between calls, so each text checked starts with a fresh one.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(Utf8, CodePointOfOneWellFormedCharacter) {
    struct Row {
        std::string bytes;
        int32_t point;
    } rows[] = {
        {"A", 'A'},
        {"\xc3\xa9", 0xE9},
        {"\xe3\x81\x82", 0x3042},
        {"\xf0\x9f\x98\x80", 0x1F600},
        {"\xf4\x8f\xbf\xbf", 0x10FFFF},
        {"", -1},
        {"AB", -1},                // two characters
        {"\xe3\x81", -1},          // cut short
        {"\xe3\x41\x82", -1},      // not a continuation byte
        {"\xc0\x80", -1},          // overlong
        {"\xe0\x80\xaf", -1},      // overlong
        {"\xed\xa0\x80", -1},      // a surrogate
        {"\xf4\x90\x80\x80", -1},  // beyond U+10FFFF
        {"\x80", -1},              // a continuation byte alone
    };
    for (const Row& row : rows)
        EXPECT_EQ(decodeUtf8(row.bytes.data(), row.bytes.size()), row.point) << row.bytes;
}

// A text checked whole takes its three-byte characters the quick way: it
// is UTF-8 exactly when each is one well-formed character, as decodeUtf8
// tells it alone, and in pieces cut anywhere the same.
TEST(Utf8, ThreeByteCharactersInATextAsAlone) {
    for (int lead = 0xE0; lead <= 0xEF; ++lead) {
        for (int second = 0; second < 0x100; ++second) {
            for (int third = 0; third < 0x100; ++third) {
                // The casts are required: braces do not allow an int variable to narrow to char.
                const char character[3] = {static_cast<char>(lead), static_cast<char>(second),
                                           static_cast<char>(third)};
                bool alone = decodeUtf8(character, 3) >= 0;
                // Twelve bytes, with the two copies at offsets 2 and 5; the ASCII tail follows
                // directly where a continuation byte could still be wanted.
                std::string text = "ab" + std::string(character, 3) + std::string(character, 3) + "cdef";
                Utf8Scan scan;
                scanUtf8(scan, reinterpret_cast<const unsigned char*>(text.data()), text.size());
                // Both parts are needed, since a text that ends inside a character breaks no rule
                // yet and only leaves pending above 0.
                ASSERT_EQ(scan.valid && scan.pending == 0, alone) << lead << " " << second << " " << third;
                if (alone) {
                    ASSERT_TRUE(scan.longSequence);
                }
                // Leaves 64 by 64 pairs for each lead byte. E0 80 and ED A0 stay in, as they fail
                // only by the narrower range their lead byte sets.
                if (second < 0x80 || second > 0xBF || (third & 0xC0) != 0x80) continue;
                Utf8Scan pieces;
                // The cuts at 3 and 6 fall right after each lead byte, so low and high must
                // survive from one call to the next.
                for (size_t at = 0; at < text.size(); at += 3)
                    scanUtf8(pieces, reinterpret_cast<const unsigned char*>(text.data()) + at,
                             std::min<size_t>(3, text.size() - at));
                ASSERT_EQ(pieces.valid && pieces.pending == 0, alone) << lead << " " << second << " " << third;
            }
        }
    }
}

// The rows stand on both sides of each change in length, such as C1 giving 0 and C2 giving 2.
TEST(Utf8, LengthByFirstByte) {
    struct Row {
        unsigned char first;
        size_t length;
    } rows[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xC1, 0}, {0xC2, 2}, {0xDF, 2},
                {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0}};
    // As an int the byte is printed as a number, not as a raw character.
    for (const Row& row : rows) EXPECT_EQ(utf8Length(row.first), row.length) << int(row.first);
}

TEST(Utf8, StartsWithACharacter) {
    auto starts = [](const std::string& bytes) {
        return startsWithUtf8Character(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    EXPECT_TRUE(starts("\xe3\x81\x82\xff"));  // what follows does not matter
    EXPECT_TRUE(starts("a"));
    EXPECT_FALSE(starts(""));
    EXPECT_FALSE(starts("\xe3\x81"));
    EXPECT_FALSE(starts("\xed\xa0\x80"));
}

}  // namespace
