#include "text/utf8.h"

#include <gtest/gtest.h>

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

TEST(Utf8, LengthByFirstByte) {
    struct Row {
        unsigned char first;
        size_t length;
    } rows[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xC1, 0}, {0xC2, 2}, {0xDF, 2},
                {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0}};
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
