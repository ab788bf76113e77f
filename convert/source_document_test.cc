#include "convert/source_document.h"

#include <gtest/gtest.h>

#include "convert/source_reader.h"

namespace {

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(SourceDocument, KeepsEachLineEndAndStopsAtTheEndMark) {
    SourceDocument d = splitSource("host.txt", "MAIL \"A\"\r\nDATA \"B\"\n\r\nLINE1\x1A" "garbage\n");
    EXPECT_EQ(d.form, SourceForm::ShiftJis);
    ASSERT_EQ(d.lines.size(), 4u);
    EXPECT_EQ(d.lines[0].cp932, "MAIL \"A\"");
    EXPECT_EQ(d.lines[0].end, "\r\n");
    EXPECT_EQ(d.lines[1].end, "\n");
    EXPECT_EQ(d.lines[2].cp932, "");
    EXPECT_EQ(d.lines[3].cp932, "LINE1");
    EXPECT_EQ(d.lines[3].end, "");
    EXPECT_EQ(d.textEnd, 26u);
    EXPECT_TRUE(d.crlf);
    EXPECT_EQ(readerText(d), "MAIL \"A\"\nDATA \"B\"\n\nLINE1");
    EXPECT_FALSE(splitSource("x", "A\nB\nC\r\n").crlf);
}

TEST(SourceDocument, Utf8LinesAreCp932WithTheFileBytesOfEachOfTheirBytes) {
    SourceDocument d = splitSource("MENU.TXT", utf8(u8"\uFEFFMENU1 [メイン] F1\r\n# 終わり\r\n"));
    EXPECT_EQ(d.form, SourceForm::Utf8WithMark);
    ASSERT_EQ(d.lines.size(), 2u);
    const SourceLine& line = d.lines[0];
    EXPECT_EQ(line.start, 3u);
    EXPECT_EQ(line.cp932, "MENU1 [メイン] F1");
    // "[" is CP932 byte 6 and file byte 6; "]" is CP932 byte 13 after three
    // double-byte characters, file byte 16 after three of three bytes.
    EXPECT_EQ(fileColumnOf(line, 6), 6u);
    EXPECT_EQ(fileColumnOf(line, 9), 10u);
    EXPECT_EQ(fileColumnOf(line, 13), 16u);
    EXPECT_EQ(fileColumnOf(line, line.cp932.size()), line.length);
    std::string back;
    ASSERT_TRUE(encodeForDocument(d, "[メイン]", back));
    EXPECT_EQ(back, utf8(u8"[メイン]"));
}

TEST(SourceDocument, ALineTheReadersCannotTakeNotesItsFaultAndReadsAsEmpty) {
    struct Case {
        std::string bytes;
        int16_t fault;
        size_t column;
    } cases[] = {
        {std::string("MENU1\nF1 \0 L2\nR1\n", 17), NulInSource, 3},
        {utf8(u8"MENU1\n[名前\U0001F600]\nR1\n"), NoCp932Character, 7},
        {"\xEF\xBB\xBFMENU1\n[\xE5\x90\x8D\xFF]\nR1\n", BrokenUtf8, 4},
    };
    for (const Case& c : cases) {
        SourceDocument d = splitSource("MENU.TXT", c.bytes);
        ASSERT_EQ(d.lines.size(), 3u);
        EXPECT_EQ(d.lines[0].fault, LineReadable);
        EXPECT_EQ(d.lines[1].fault, c.fault);
        EXPECT_EQ(d.lines[1].faultColumn, c.column);
        EXPECT_EQ(readerText(d), "MENU1\n\nR1\n");
    }
}

TEST(SourceDocument, PiecesOfEightyBytesAreNumberedAsTheReadersNumberThem) {
    std::string eighty(80, 'x');
    SourceDocument d = splitSource("BBS.TXT", "A\r\n" + eighty + "\r\n" + eighty + "12345\n" + eighty);
    std::vector<PiecePlace> places = piecePlaces(d);
    // A, the 80 bytes and their line end alone, 80 and 5, the last 80.
    ASSERT_EQ(places.size(), 6u);
    EXPECT_EQ(places[1].line, 1u);
    EXPECT_EQ(places[2].line, 1u);
    EXPECT_EQ(places[2].column, 80u);
    EXPECT_EQ(places[4].line, 2u);
    EXPECT_EQ(places[4].column, 80u);
    EXPECT_EQ(places[5].line, 3u);
}

}  // namespace
