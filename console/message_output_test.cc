#include "console/message_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Everything written to `stream` since it was made.
std::string contents(FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    return text;
}

// A name of several kilobytes of double-byte characters (表 has 0x5C as its
// second byte) is formatted whole, not cut at a fixed size.
TEST(FormatText, LongTextIsNotCut) {
    std::string name;
    for (int i = 0; i < 2500; ++i) name += "表";
    std::string line = formatText("setup: %sを作れませんでした(%s).", name.c_str(), "ENOSPC");
    EXPECT_EQ(line, "setup: " + name + "を作れませんでした(ENOSPC).");
    EXPECT_EQ(formatText("%s", ""), "");
    EXPECT_EQ(formatText("%d桁", 80), "80桁");
}

// Into a file under a UTF-8 locale a message line is converted whole; a
// lead byte without its second byte becomes "?".
TEST(MessageLines, ConvertedWholeIntoAFileOfAUtf8Locale) {
    setenv("LC_ALL", "C.UTF-8", 1);  // before the first line: the locale is taken once
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string name;
    std::string expected = utf8(u8"setup: ");
    for (int i = 0; i < 2500; ++i) {
        name += "表";
        expected += utf8(u8"表");
    }
    writeMessageLine(file, formatText("setup: %sを作れませんでした.", name.c_str()).c_str());
    writeMessageLine(file, "A\x82");
    expected += utf8(u8"を作れませんでした.\nA?\n");
    EXPECT_EQ(contents(file), expected);
    std::fclose(file);
}

}  // namespace
