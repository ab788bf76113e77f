#include "terminal/output_translator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// UTF-8 text as the terminal receives it (narrow literals are CP932).
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct OutputRow {
    const char* name;
    std::vector<std::string> writes;  // the program's writes, in order
    std::string terminal;             // what reaches the terminal
};

std::string translate(const TerminalCaps& caps, const std::vector<std::string>& writes,
                      const char* encoding = "UTF-8") {
    OutputTranslator translator;
    EXPECT_EQ(openOutputTranslator(translator, caps, encoding), 0);
    std::string out;
    for (const std::string& write : writes) translateOutput(translator, write.data(), write.size(), out);
    closeOutputTranslator(translator);
    return out;
}

void checkRows(const TerminalCaps& caps, const std::vector<OutputRow>& rows) {
    for (const OutputRow& row : rows) EXPECT_EQ(translate(caps, row.writes), row.terminal) << row.name;
}

struct OutputTranslatorTest : testing::Test {
    // Column widths of the converted characters come from the locale.
    void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(OutputTranslatorTest, Cp932TextBecomesUtf8) {
    checkRows(ansiTerminalCaps(), {
        {"menu text", {"設定終了"}, utf8(u8"設定終了")},
        {"lead byte held until its trail byte", {"\x90", "\xdd", "定"}, utf8(u8"設定")},
        {"backslash and tilde stay ASCII", {"Z:\\BBS~1"}, "Z:\\BBS~1"},
        {"half-width katakana", {"ｱｲ"}, utf8(u8"ｱｲ")},
        {"full-width minus of the handle", {"Ｚ－ＥＬＫＯ"}, utf8(u8"Ｚ－ＥＬＫＯ")},
        // A double-byte character keeps its two columns on the terminal.
        {"narrow double-byte character padded", {"×|"}, utf8(u8"× |")},
        {"lone lead byte before an escape", {"\x82\x1b[31m"}, "?\x1b[31m"},
        {"lone lead byte before a line end", {"\x82\r\n"}, "?\r\n"},
        {"unassigned double-byte code", {"\x85\x40"}, "??"},
    });
}

TEST_F(OutputTranslatorTest, EscapesPassAndShiftJisTerminalsGetTheBytes) {
    EXPECT_EQ(translate(ansiTerminalCaps(), {"\x1b[31m", "コンバート終了\n"}),
              "\x1b[31m" + utf8(u8"コンバート終了\n"));
    EXPECT_EQ(translate(ansiTerminalCaps(), {"\x1b[42m", "終了"}, "CP932"), std::string("\x1b[42m") + "終了");
}

TEST_F(OutputTranslatorTest, PassThroughKeepsEveryByte) {
    OutputTranslator translator;
    ASSERT_EQ(openOutputTranslator(translator, ansiTerminalCaps(), "UTF-8"), 0);
    translator.passThrough = true;
    const std::string bytes = "\x1b[>1h\x82\x1b[0m終";
    std::string out;
    translateOutput(translator, bytes.data(), bytes.size(), out);
    EXPECT_EQ(out, bytes);
    closeOutputTranslator(translator);
}

}  // namespace
