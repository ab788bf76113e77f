#include "screen/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, CutsToTheColumnsWithAMark) {
    struct Case {
        std::string text;
        size_t fieldSize;  // 0: a text of the program
        int columns;
        std::string shown;
        int width;
    };
    const Case cases[] = {
        {"ABCD", 0, 4, "ABCD", 4},
        {"ABCDE", 0, 4, "ABC>", 4},
        {"ABあ", 0, 4, "ABあ", 4},
        {"ABあC", 0, 4, "AB>", 3},  // the character that does not fit goes whole
        {"Aあい", 0, 4, "Aあ>", 4},
        // The program's attribute sequences take no column and survive a cut.
        {"\x1b[31m未定義\x1b[0m", 0, 6, "\x1b[31m未定義\x1b[0m", 6},
        {"\x1b[31m未定義\x1b[0m", 0, 5, "\x1b[31m未定>\x1b[0m", 5},
        // A field: read no further than its size, controls shown, not sent.
        {"ABCDEFGH", 4, 10, "ABCD", 4},
        {std::string("A\x1b\x07\x7f\t", 5), 5, 10, "A??? ", 5},
        {std::string("AB\x82", 3), 3, 10, "AB", 2},       // lead byte without its trail
        {std::string("\x82\x0d", 2), 2, 10, "??", 2},      // a lead byte before a control
        {std::string("\x82" "A", 2), 2, 10, "\x82" "A", 2},  // a whole character
        {std::string("\x1b[2JABCDEF", 10), 10, 6, "?[2JA>", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " in " + std::to_string(c.columns));
        char out[64];
        EXPECT_EQ(formatShownText(out, sizeof out, c.text.c_str(), c.fieldSize, c.columns), c.width);
        EXPECT_EQ(testing::PrintToString(std::string(out)), testing::PrintToString(c.shown));
    }
}

TEST(ShownText, BoundedLengthNeverEndsInHalfACharacter) {
    struct Case {
        std::string field;
        size_t size;
        size_t length;
    };
    const Case cases[] = {
        {std::string("ABC\0DEF", 7), 7, 3},
        {"ABCDEF", 4, 4},
        {std::string("AB\x82\x60", 4), 4, 4},
        {std::string("ABC\x82", 4), 4, 3},
        {std::string("AB\x82\0", 4), 4, 2},
        {std::string("\x81\x81\x81", 3), 3, 2},  // the second 0x81 is a trail byte
        {std::string("\xb1\xb2", 2), 2, 2},       // half-width katakana are single bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundedLength(c.field.data(), c.size), c.length) << testing::PrintToString(c.field);
}

}  // namespace
