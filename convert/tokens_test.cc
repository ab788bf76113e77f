#include "convert/tokens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A mutable line with a cursor into it, as the readers hold one.
struct Line {
    explicit Line(std::string text) : bytes(std::move(text)) { bytes.push_back('\0'); }
    std::string bytes;
    char* cursor = nullptr;
    char* start() { return cursor = bytes.data(); }
    size_t position() const { return static_cast<size_t>(cursor - bytes.data()); }
};

TEST(SkipBlanks, StepsOverBlanksAndEndsTheLineAtSymbols) {
    struct Case {
        const char* text;
        unsigned char result;
        size_t position;
    } cases[] = {
        {"  \tX", 'X', 3},
        {"\x81\x40\x81\x40#", '#', 4},         // full-width spaces
        {" \t\x81\x40 1", '1', 5},
        {"   \n", 0, 3},                      // the LF becomes the end of the line
        {"", 0, 0},
        {" \x81\x94MENU1", 0, 2},            // full-width number sign: empty line
        {"\x82\xa0", 0x82, 0},               // a kanji or kana starts an item
    };
    for (const Case& c : cases) {
        Line line(c.text);
        line.start();
        EXPECT_EQ(skipBlanks(line.cursor), c.result) << c.text;
        EXPECT_EQ(line.position(), c.position) << c.text;
        EXPECT_EQ(*line.cursor, static_cast<char>(c.result)) << c.text;
    }
}

TEST(TakeNumber, ConsumesTheDigitRunAndOneTerminator) {
    struct Case {
        const char* text;
        int16_t value;
        size_t position;  // where the cursor is left
    } cases[] = {
        {"12]x", 12, 3},
        {"abc", 0, 1},            // an empty run still consumes its terminator
        {"007", 7, 3},            // ends on the NUL, which stays
        {"2 B300", 2, 2},
        {"3'", 3, 2},
        {"32767 ", 32767, 6},
        {"65537 ", 32767, 6},     // too large: held, never wrapped to 1
        {"99999999999999999999999 ", 32767, 24},
        {"2\x81\x40" "B300", 2, 3},  // a full-width space ends the run whole
        {"5\x82\xa0x", 5, 3},     // so does any double-byte character
        {"5\x81", 5, 2},          // a lone lead byte at the end is one byte
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        Line line(c.text);
        char* start = line.start();
        EXPECT_EQ(takeNumber(line.cursor), c.value) << c.text;
        EXPECT_EQ(line.position(), c.position) << c.text;
        // What was consumed after the digits is cut off.
        for (char* p = start; p < line.cursor; ++p) {
            bool digit = *p >= '0' && *p <= '9';
            EXPECT_TRUE(digit || *p == '\0') << c.text;
        }
    }
}

TEST(TakeLongNumber, KeepsThirtyTwoBits) {
    Line line("115200 x");
    line.start();
    EXPECT_EQ(takeLongNumber(line.cursor), 115200);
    EXPECT_EQ(*line.cursor, 'x');
    Line wrap("4294967596]");  // 300 modulo 2^32: held, not wrapped
    wrap.start();
    EXPECT_EQ(takeLongNumber(wrap.cursor), INT32_MAX);
}

TEST(TakeDelimited, CopiesUpToTheDelimiterStepsOverDoubleBytes) {
    struct Case {
        const char* text;
        char delimiter;
        int longest;
        int16_t result;
        const char* field;  // expected contents after the call
        size_t position;
    } cases[] = {
        {"TOP] F1", ']', 18, 0, "TOP", 4},
        {" a b ]", ']', 18, 0, " a b ", 6},                  // blanks belong to the text
        {"\x83\x5d]", ']', 18, 0, "\x83\x5d", 3},             // ゾ ends in the byte of "]"
        {"\x83\x5d\n", ']', 18, -1, "old", 0},                // ゾ and then the line ends
        {"]", ']', 18, -1, "old", 0},                          // empty
        {"\n]", ']', 18, -1, "old", 0},
        {"123456789]", ']', 8, -1, "old", 0},                 // longer than allowed
        {"12345678]", ']', 8, 0, "12345678", 9},
        {"no end", ']', 18, -1, "old", 0},
        {"ATZ\" tail", '"', 255, 0, "ATZ", 4},
    };
    for (const Case& c : cases) {
        Line line(c.text);
        line.start();
        char field[32] = "old";
        EXPECT_EQ(takeDelimited(field, line.cursor, c.delimiter, c.longest), c.result) << c.text;
        EXPECT_STREQ(field, c.field) << c.text;
        EXPECT_EQ(line.position(), c.position) << c.text;
    }
}

TEST(CutAtDelimiter, CutsInPlace) {
    Line line("\x83\x5dX]rest");
    char* start = line.start();
    EXPECT_EQ(cutAtDelimiter(line.cursor, ']'), start);
    EXPECT_STREQ(start, "\x83\x5dX");
    EXPECT_STREQ(line.cursor, "rest");
}

TEST(TakeQuoted, TakesOptionalBlanksAndAQuotedText) {
    struct Case {
        const char* text;
        int16_t result;
        const char* field;
        const char* rest;  // the text left at the cursor on success
    } cases[] = {
        {"  \"ATZ\" x", 0, "ATZ", " x"},
        {"\"\" x", 0, "old", " x"},       // an empty pair leaves the field
        {"\"A:\\MAIL\"", 0, "A:\\MAIL", ""},
        {"ATZ\"", -1, "old", nullptr},    // no opening quote
        {"  \n", -1, "old", nullptr},
        {"\"ATZ", -1, "old", nullptr},    // no closing quote
    };
    for (const Case& c : cases) {
        Line line(c.text);
        line.start();
        char field[32] = "old";
        EXPECT_EQ(takeQuoted(field, line.cursor, 255), c.result) << c.text;
        EXPECT_STREQ(field, c.field) << c.text;
        if (c.rest != nullptr) {
            EXPECT_STREQ(line.cursor, c.rest) << c.text;
        }
    }
}

TEST(TakeBaudRate, FirstLineStopsAt19200) {
    struct Case {
        const char* text;
        int lineIndex;
        int16_t baudIndex;
    } cases[] = {
        {"38400 ", 0, 0}, {"38400 ", 1, 7}, {"19200 ", 0, 6}, {"19200 ", 1, 6},
        {"19201 ", 1, 0}, {"300 ", 0, 1},   {"115200 ", 8, 9}, {"115200 ", 0, 0},
        {" 300", 1, 0},
    };
    for (const Case& c : cases) {
        Line line(c.text);
        line.start();
        EXPECT_EQ(takeBaudRate(line.cursor, c.lineIndex), c.baudIndex) << c.text << " " << c.lineIndex;
    }
}

TEST(TakeKeyword, MatchesAPrefixCaseSensitively) {
    Line line("MAILBOX");
    line.start();
    EXPECT_FALSE(takeKeyword(line.cursor, "MODEM"));
    EXPECT_TRUE(takeKeyword(line.cursor, "MAIL"));
    EXPECT_STREQ(line.cursor, "BOX");
    Line lower("mail");
    lower.start();
    EXPECT_FALSE(takeKeyword(lower.cursor, "MAIL"));
}

}  // namespace
