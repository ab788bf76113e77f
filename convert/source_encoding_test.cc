#include "convert/source_encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

bool isUtf8(const std::string& text) {
    Utf8Scan scan;
    scanUtf8(scan, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return isUtf8Text(scan);
}

TEST(SourceEncoding, TellsUtf8FromShiftJis) {
    struct Case {
        std::string text;
        bool utf8;
    } cases[] = {
        {"\xe3\x81\x82", true},                     // one three-byte character
        {"ABC \xf0\x9f\x98\x80 DEF", true},         // one four-byte character
        {"plain ASCII", false},
        {"caf\xc3\xa9", false},                     // two-byte sequences only
        {"\x83\x5c\x82\xa0", false},                // Shift-JIS ソあ
        {"\xe3\x81", false},                        // cut short
        {"\xe0\x80\xaf", false},                    // overlong
        {"\xed\xa0\x80", false},                    // a surrogate
        {"\xf4\x90\x80\x80", false},                // beyond U+10FFFF
        {"\xe3\x81\x82\xff", false},                // broken afterwards
    };
    for (const Case& c : cases) EXPECT_EQ(isUtf8(c.text), c.utf8) << c.text;
}

TEST(SourceEncoding, PiecesAreCheckedAsOne) {
    Utf8Scan scan;
    const unsigned char first[] = {'a', 0xe3, 0x81};
    const unsigned char second[] = {0x82, 'b'};
    scanUtf8(scan, first, sizeof first);
    scanUtf8(scan, second, sizeof second);
    EXPECT_TRUE(isUtf8Text(scan));
}

// Shift-JIS text with kana and kanji is not taken for UTF-8: the samples,
// and random lines of double-byte characters mixed with ASCII.
TEST(SourceEncoding, ShiftJisSourcesAreNotTakenForUtf8) {
    for (const char* name : {"examples/HOST.TXT", "examples/MENU.TXT", "examples/BBS.TXT"}) {
        std::ifstream file(std::string(ORBIT_SOURCE_DIR) + "/" + name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_FALSE(isUtf8(text)) << name;
    }
    std::mt19937 random(20261220);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int characters = 8 + static_cast<int>(random() % 40);
        for (int i = 0; i < characters; ++i) {
            if (random() % 3 == 0) {
                text += static_cast<char>(' ' + random() % 95);
                continue;
            }
            // A lead byte of kana or kanji (0x82 to 0x9F, 0xE0 to 0xEA) and a trail byte.
            unsigned lead = random() % 2 ? 0x82 + random() % 30 : 0xE0 + random() % 11;
            unsigned trail = 0x40 + random() % 0xBD;
            if (trail == 0x7F) trail = 0x80;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
        EXPECT_FALSE(isUtf8(text)) << round;
    }
}

}  // namespace
