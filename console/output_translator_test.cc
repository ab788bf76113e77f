#include "console/output_translator.h"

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

TerminalCaps loadCaps(const char* name) {
    TerminalCaps caps = ansiTerminalCaps();
    EXPECT_EQ(loadTerminalCaps(name, 1, caps), 0) << name;
    return caps;
}

std::string translate(const TerminalCaps& caps, const std::vector<std::string>& writes,
                      bool sequences = true, const char* encoding = "UTF-8") {
    OutputTranslator translator;
    EXPECT_EQ(openOutputTranslator(translator, caps, encoding, sequences), 0);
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

TEST_F(OutputTranslatorTest, Pc98SequencesBecomeXtermOnes) {
    checkRows(loadCaps("xterm-256color"), {
        {"clear screen, function-key line off", {"\x1b[2J\x1b[>1h"}, "\x1b[H\x1b[2J"},
        {"function-key line on dropped", {"a\x1b[>1lb"}, "ab"},
        {"hide and show the cursor", {"\x1b[>5h\x1b[>5l"}, "\x1b[?25l\x1b[?12l\x1b[?25h"},
        {"cursor moves", {"\x1b[3;1H\x1b[25;80H"}, "\x1b[3;1H\x1b[25;80H"},
        {"erase below", {"\x1b[0J"}, "\x1b[J"},
        {"normal attributes", {"\x1b[0m"}, "\x1b(B\x1b[m"},
        {"green highlight", {"\x1b[42m[  ０]\x1b[0m"}, "\x1b[32m\x1b[7m[" + utf8(u8"  ０") + "]\x1b(B\x1b[m"},
        {"banner notice", {"\x1b[7;32m"}, "\x1b[32m\x1b[7m"},
        {"banner title", {"\x1b[47m"}, "\x1b[37m\x1b[7m"},
        {"red question", {"\x1b[31m"}, "\x1b[31m"},
        {"sequence split across writes", {"\x1b", "[4", "2m"}, "\x1b[32m\x1b[7m"},
        {"move split in its numbers", {"\x1b[1", "2;4", "1H"}, "\x1b[12;41H"},
        {"unknown sequence dropped", {"x\x1b[6n\x1b[?25hy"}, "xy"},
        {"controls pass", {"\r\n\x08_\x08\t"}, "\r\n\x08_\x08\t"},
    });
}

TEST_F(OutputTranslatorTest, TerminalWithoutColoursGetsReverseAndNoPadding) {
    // vt100: no colours, no cursor visibility, padding in its capabilities.
    checkRows(loadCaps("vt100"), {
        {"clear without its delay", {"\x1b[2J"}, "\x1b[H\x1b[J"},
        {"move without its delay", {"\x1b[5;41H"}, "\x1b[5;41H"},
        {"green highlight as reverse", {"\x1b[42m"}, "\x1b[7m"},
        {"red as bold", {"\x1b[31m"}, "\x1b[1m"},
        {"cursor visibility dropped", {"\x1b[>5h\x1b[>5l"}, ""},
    });
}

TEST_F(OutputTranslatorTest, Cp932TextBecomesUtf8) {
    checkRows(ansiTerminalCaps(), {
        {"menu text", {"設定終了"}, utf8(u8"設定終了")},
        {"lead byte held until its trail byte", {"\x90", "\xdd", "定"}, utf8(u8"設定")},
        {"backslash and tilde stay ASCII", {"Z:\\BBS~1"}, "Z:\\BBS~1"},
        {"half-width katakana", {"ｱｲ"}, utf8(u8"ｱｲ")},
        {"full-width minus of the handle", {"Ｚ－ＥＬＫＯ"}, utf8(u8"Ｚ－ＥＬＫＯ")},
        // A double-byte character keeps its two columns on the terminal.
        {"narrow double-byte character padded", {"×|"}, utf8(u8"× |")},
        {"lone lead byte before a sequence", {"\x82\x1b[31m"}, "?\x1b[31m"},
        {"lone lead byte before a line end", {"\x82\r\n"}, "?\r\n"},
        {"unassigned double-byte code", {"\x85\x40"}, "??"},
    });
}

TEST_F(OutputTranslatorTest, TextOnlyAndShiftJisTerminals) {
    TerminalCaps caps = loadCaps("xterm-256color");
    EXPECT_EQ(translate(caps, {"\x1b[31m", "コンバート終了\n"}, false),
              "\x1b[31m" + utf8(u8"コンバート終了\n"));
    EXPECT_EQ(translate(caps, {"\x1b[42m", "終了"}, true, "CP932"), std::string("\x1b[32m\x1b[7m") + "終了");
}

// The program's writes on a terminal that shows `shownRows` rows; a write
// that begins with "@" stands for drawing the key line with the rest as
// its hint.
std::string translateWithKeyLine(int shownRows, const std::vector<std::string>& writes) {
    OutputTranslator translator;
    EXPECT_EQ(openOutputTranslator(translator, ansiTerminalCaps(), "UTF-8", true), 0);
    translator.shownRows = shownRows;
    std::string out;
    for (const std::string& write : writes) {
        if (write.starts_with("@"))
            appendKeyLine(translator, write.substr(1), out);
        else
            translateOutput(translator, write.data(), write.size(), out);
    }
    closeOutputTranslator(translator);
    return out;
}

TEST_F(OutputTranslatorTest, KeyLineOnRow25AndNothingBelowRow24OnA24RowTerminal) {
    const std::string highlight = "\x1b[32m\x1b[7m";
    struct Row {
        const char* name;
        int shownRows;
        std::vector<std::string> writes;
        std::string terminal;
    };
    const Row rows[] = {
        {"key line, then cursor and attribute back", 25, {"\x1b[5;7H\x1b[42m", "@KEYS"},
         "\x1b[5;7H" + highlight + "\x1b[25;1H\x1b[mKEYS\x1b[K\x1b[5;7H" + highlight},
        {"hint in Japanese", 25, {"@Enter 決定"}, "\x1b[25;1H\x1b[m" + utf8(u8"Enter 決定") + "\x1b[K\x1b[1;1H"},
        {"hint cut to 79 columns", 25, {"@" + std::string(85, 'x')},
         "\x1b[25;1H\x1b[m" + std::string(79, 'x') + "\x1b[K\x1b[1;1H"},
        {"a note erases the key line and keeps its place", 25, {"@K", "\x1b[25;5H\x1b[31mN", "@K"},
         "\x1b[25;1H\x1b[mK\x1b[K\x1b[1;1H\x1b[25;5H\x1b[31m\x1b[25;1H\x1b[K\x1b[25;5HN"},
        {"an erase below brings the key line back", 25, {"\x1b[25;5HN", "@K", "\x1b[3;1H\x1b[0J", "@K"},
         "\x1b[25;5HN\x1b[3;1H\x1b[J\x1b[25;1H\x1b[mK\x1b[K\x1b[3;1H"},
        {"24 rows: no line feed below row 24, nothing on row 25, no key line", 24,
         {"\x1b[24;1H  20 X\r\n", "\x1b[25;5H\x1b[31mN\x1b[0m", "@K", "\x1b[3;1Hz"},
         "\x1b[24;1H  20 X\r\x1b[31m\x1b[m\x1b[3;1Hz"},
        {"24 rows: line feeds above row 24 pass", 24, {"\x1b[22;1Ha\r\nb\r\n"}, "\x1b[22;1Ha\r\nb\r\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(translateWithKeyLine(row.shownRows, row.writes), row.terminal) << row.name;
}

TEST_F(OutputTranslatorTest, PassThroughKeepsEveryByte) {
    OutputTranslator translator;
    ASSERT_EQ(openOutputTranslator(translator, ansiTerminalCaps(), "UTF-8", true), 0);
    translator.passThrough = true;
    const std::string bytes = "\x1b[>1h\x82\x1b[0m終";
    std::string out;
    translateOutput(translator, bytes.data(), bytes.size(), out);
    EXPECT_EQ(out, bytes);
    closeOutputTranslator(translator);
}

}  // namespace
