#include "text/text_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Converted {
    bool whole;
    std::string text;
};

Converted convert(const char* to, const char* from, const std::string& text, MissingCharacter policy) {
    TextConverter converter;
    EXPECT_EQ(openConverter(converter, to, from), 0) << from << " to " << to;
    Converted result;
    result.text = "<";  // what was there before stays
    result.whole = convertText(converter, text.data(), text.size(), result.text, policy);
    closeConverter(converter);
    return result;
}

constexpr MissingCharacter Substitute = MissingCharacter::Substitute;
constexpr MissingCharacter Stop = MissingCharacter::Stop;
constexpr MissingCharacter Refuse = MissingCharacter::Refuse;

TEST(TextConverter, EachPolicyAtACharacterTheTargetLacks) {
    struct Row {
        const char* name;
        const char* to;
        const char* from;
        std::string text;
        MissingCharacter policy;
        Converted expected;
    } rows[] = {
        {"kana to UTF-8", "UTF-8", "CP932", "A\x82\xa0\xb1", Refuse, {true, "<A\xe3\x81\x82\xef\xbd\xb1"}},
        {"UTF-8 to CP932", "CP932", "UTF-8", "\xe3\x81\x82z", Refuse, {true, "<\x82\xa0z"}},
        {"substituted, double-byte as one", "ASCII", "CP932", "A\x82\xa0" "B\x88\x9f", Substitute, {false, "<A?B?"}},
        {"substituted, a lead byte cut by the end", "UTF-8", "CP932", "AB\x82", Substitute, {false, "<AB?"}},
        {"stopped before it", "ASCII", "CP932", "AB\x82\xa0" "C", Stop, {false, "<AB"}},
        {"refused whole", "ASCII", "CP932", "AB\x82\xa0" "C", Refuse, {false, "<"}},
        {"no form in CP932 refused", "CP932", "UTF-8", "a\xf0\x9f\x98\x80", Refuse, {false, "<"}},
        {"broken UTF-8 stopped", "CP932", "UTF-8", "ab\xe3\x81z", Stop, {false, "<ab"}},
        {"same encoding: bytes unchanged", "cp932", "CP932", "\x82\xff", Refuse, {true, "<\x82\xff"}},
        {"empty text", "UTF-8", "CP932", "", Refuse, {true, "<"}},
    };
    for (const Row& row : rows) {
        Converted got = convert(row.to, row.from, row.text, row.policy);
        EXPECT_EQ(got.whole, row.expected.whole) << row.name;
        EXPECT_EQ(got.text, row.expected.text) << row.name;
    }
}

// One converter serves many texts: a text refused halfway leaves nothing
// behind for the next one.
TEST(TextConverter, EveryTextStartsAnew) {
    TextConverter converter;
    ASSERT_EQ(openConverter(converter, "CP932", "UTF-8"), 0);
    std::string out;
    EXPECT_FALSE(convertText(converter, "\xe3\x81", 2, out, Refuse));
    EXPECT_TRUE(convertText(converter, "\x82", 1, out, Refuse) == false && out.empty());
    EXPECT_TRUE(convertText(converter, "\xe3\x81\x84", 3, out, Refuse));
    EXPECT_EQ(out, "\x82\xa2");
    closeConverter(converter);
    closeConverter(converter);
    EXPECT_FALSE(converterOpen(converter));
    EXPECT_FALSE(convertText(converter, "a", 1, out, Substitute));
}

TEST(TextConverter, UnknownEncodingIsNotOpened) {
    TextConverter converter;
    EXPECT_EQ(openConverter(converter, "NO-SUCH-ENCODING", "CP932"), -1);
    EXPECT_FALSE(converterOpen(converter));
    std::string out;
    EXPECT_FALSE(convertText(converter, "a", 1, out, Substitute));
    EXPECT_EQ(out, "");
}

// In pieces: a character cut by the end of one piece is taken whole with
// the next, a full output says so, and a missing character stops there.
TEST(TextConverter, InPiecesGoesOnWhereItStopped) {
    TextConverter converter;
    ASSERT_EQ(openConverter(converter, "CP932", "UTF-8"), 0);
    const std::string text = "a\xe3\x81\x82" "b\xf0\x9f\x98\x80" "c";
    char out[8];
    ConversionStep step = convertSome(converter, text.data(), 3, out, sizeof out);
    EXPECT_EQ(step.end, ConversionEnd::CutCharacter);
    EXPECT_EQ(step.read, 1u);
    EXPECT_EQ(std::string(out, step.written), "a");
    step = convertSome(converter, text.data() + 1, text.size() - 1, out, 2);
    EXPECT_EQ(step.end, ConversionEnd::OutputFull);
    EXPECT_EQ(std::string(out, step.written), "\x82\xa0");
    step = convertSome(converter, text.data() + 4, text.size() - 4, out, sizeof out);
    EXPECT_EQ(step.end, ConversionEnd::NoForm);
    EXPECT_EQ(step.read, 1u);
    EXPECT_EQ(std::string(out, step.written), "b");
    step = convertSome(converter, text.data() + 9, 1, out, sizeof out);
    EXPECT_EQ(step.end, ConversionEnd::Whole);
    EXPECT_EQ(std::string(out, step.written), "c");
    closeConverter(converter);
}

}  // namespace
