#include "convert/source_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/convert_texts.h"
#include "convert/reader_test_support.h"

namespace {

// Every line that the reading loop gives for `contents`, and its result.
struct ReadResult {
    std::vector<std::string> lines;
    int16_t result;
    std::string output;
};

ReadResult readAll(const std::string& contents, const std::vector<uint16_t>& readPieces = {}) {
    InMemoryRun run;
    run.dos.files["HOST.TXT"] = contents;
    run.dos.readPieces = readPieces;
    ReadResult read{{}, -1, ""};
    SourceReader reader;
    if (openSource(reader, "HOST.TXT") == 0) {
        do {
            // A source read anew gives its lines from the first again.
            read.lines.clear();
            while (readSourceLine(reader)) {
                read.lines.push_back(reader.line);
                EXPECT_EQ(reader.lineNumber, static_cast<int32_t>(read.lines.size()));
            }
            read.result = finishSource(reader);
        } while (read.result == ReadAgain);
    }
    EXPECT_EQ(run.dos.liveBlocks, 0);
    EXPECT_TRUE(run.dos.handles.empty());
    read.output = run.console.output;
    return read;
}

using Lines = std::vector<std::string>;

// The lines that a physical line `text` and LF, then `next`, are read as.
Lines piecesOf(const std::string& text, const std::string& next) {
    const size_t piece = LineBufferSize - 1;
    Lines lines;
    size_t at = 0;
    for (; at + piece <= text.size(); at += piece) lines.push_back(text.substr(at, piece));
    lines.push_back(text.substr(at) + "\n");
    lines.push_back(next);
    return lines;
}

// The lines of one physical line `text` and its LF alone.
Lines piecesOfLine(const std::string& text) {
    Lines lines = piecesOf(text, "");
    lines.pop_back();
    return lines;
}

// Reads `contents` and expects `lines`, a good result and no output, also
// when every read brings only a few bytes (the mark cut, characters cut).
void expectLinesRead(const char* name, const std::string& contents, const Lines& lines) {
    for (const std::vector<uint16_t>& pieces : {std::vector<uint16_t>{}, {1}, {2, 5}}) {
        ReadResult read = readAll(contents, pieces);
        EXPECT_EQ(read.lines, lines) << name << ", reads of " << (pieces.empty() ? 0 : pieces[0]);
        EXPECT_EQ(read.result, 0) << name;
        EXPECT_EQ(read.output, "") << name;
    }
}

TEST(ReadingLoop, ReadsLinesAsDosTextMode) {
    std::string eighty(80, 'x');
    std::string crAtChunkEnd = std::string(TextChunkSize - 1, 'y');
    std::string lineOfAChunk = crAtChunkEnd + "\n";  // the next read starts at 0x1A
    struct Case {
        const char* name;
        std::string contents;
        Lines lines;
    } cases[] = {
        {"LF ends", "A\nB\n", {"A\n", "B\n"}},
        {"CR LF ends", "A\r\nB\r\n", {"A\n", "B\n"}},
        {"a lone CR stays", "A\rB\r", {"A\rB\r"}},
        {"no final LF", "A\nB", {"A\n", "B"}},
        {"0x1A ends the file", "A\r\n\x1a" "B\n", {"A\n"}},
        {"one empty line", "\n", {"\n"}},
        {"85 characters in two pieces", eighty + "12345\n" + "C\n", {eighty, "12345\n", "C\n"}},
        {"80 characters leave the LF a piece", eighty + "\r\n", {eighty, "\n"}},
        {"CR LF across a chunk end", crAtChunkEnd + "\r\nZ\n", piecesOf(crAtChunkEnd, "Z\n")},
        {"0x1A first in a chunk", lineOfAChunk + "\x1a" "B\n", piecesOfLine(lineOfAChunk.substr(0, TextChunkSize - 1))},
    };
    for (const Case& c : cases) expectLinesRead(c.name, c.contents, c.lines);
}

TEST(ReadingLoop, NoLineAtAllIsNoData) {
    for (const std::string& contents : {std::string(), std::string("\x1a"), std::string("\x1a\nA\n")}) {
        ReadResult read = readAll(contents);
        EXPECT_TRUE(read.lines.empty());
        EXPECT_EQ(read.result, -1);
        EXPECT_EQ(read.output, "データがありません。\n");
    }
}

TEST(ReadingLoop, MissingSourceAndMissingMemory) {
    {
        InMemoryRun run;
        SourceReader reader;
        EXPECT_EQ(openSource(reader, "MENU.TXT"), -1);
        EXPECT_EQ(run.console.output, "MENU.TXT がオープンできません。\n");
        EXPECT_EQ(run.dos.liveBlocks, 0);
    }
    {
        InMemoryRun run;
        run.dos.files["BBS.TXT"] = "BBS1\n";
        run.dos.failAllocate = 1;
        SourceReader reader;
        EXPECT_EQ(openSource(reader, "BBS.TXT"), -1);
        EXPECT_EQ(run.console.output, "メモリが足りません。\n");
        EXPECT_EQ(run.dos.opens, 0);  // nothing opened without a buffer
    }
}

TEST(ReadingLoop, AFailedReadFailsTheSource) {
    InMemoryRun run;
    run.dos.files["HOST.TXT"] = "MAIL \"A:\\\"\n";
    run.dos.failRead = 1;
    SourceReader reader;
    ASSERT_EQ(openSource(reader, "HOST.TXT"), 0);
    EXPECT_FALSE(readSourceLine(reader));
    EXPECT_EQ(finishSource(reader), -1);
    EXPECT_EQ(run.console.output, "HOST.TXT が読み込めません。\n");
    EXPECT_TRUE(run.dos.handles.empty());
    EXPECT_EQ(run.dos.liveBlocks, 0);
}

TEST(ReportSourceError, PrintsBellFileLineAndMessage) {
    InMemoryRun run;
    reportSourceError("MENU.TXT", 12, BadMenuName);
    EXPECT_EQ(run.console.takeOutput(), "\x07MENU.TXT\nLine 12:メニュー名が異常です。\n");
    reportSourceError("BBS.TXT", 70000, BadBoardNumber);  // beyond 16 bits, in full
    EXPECT_EQ(run.console.takeOutput(), "\x07" "BBS.TXT\nLine 70000:ＢＢＳ番号が異常です。\n");
}

TEST(SourceMessages, AreCp932Bytes) {
    EXPECT_EQ(SourceMessages[8], nullptr);
    // "ソ" ends in the byte of a backslash, a trap for any non-CP932 path.
    EXPECT_EQ(std::string("ソ"), "\x83\x5c");
    EXPECT_EQ(std::string(SourceMessages[BadMenuName]),
              "\x83\x81\x83\x6a\x83\x85\x81\x5b\x96\xbc\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7\x81\x42");
    EXPECT_EQ(std::string(SourceMessages[BadBoardNumber]).substr(0, 6), "\x82\x61\x82\x61\x82\x72");
}

}  // namespace

namespace {

const std::string Mark = "\xef\xbb\xbf";
// "ソ" and "あ" in UTF-8; in CP932 they are 83 5C and 82 A0.
const std::string SoUtf8 = "\xe3\x82\xbd";
const std::string AUtf8 = "\xe3\x81\x82";
const std::string SoShiftJis = "\x83\x5c";
const std::string Emoji = "\xf0\x9f\x98\x80";  // valid UTF-8, no CP932 form

// The lines of `contents` read as Shift-JIS, as a text in memory is read
// (which never looks for UTF-8), up to a NUL or the end.
Lines linesAsShiftJis(const std::string& contents) {
    SourceTexts texts;
    texts.hostText = contents;
    ConvertReport report;
    MemorySources memory{texts, report, nullptr, nullptr, {}};
    SourceReader reader;
    EXPECT_EQ(openSource(reader, "HOST.TXT", &memory), 0);
    Lines lines;
    while (readSourceLine(reader)) lines.push_back(reader.line);
    finishSource(reader);
    return lines;
}

// Comment lines of "あ", 10 to 59 of them a line, over three chunks in
// UTF-8: a line of UTF-8 is cut into other pieces than its bytes would be.
struct JapaneseLines {
    std::string utf8, cp932;
};
JapaneseLines japaneseLines() {
    JapaneseLines text;
    for (int i = 0; text.utf8.size() < 2 * TextChunkSize + 5000; ++i) {
        text.utf8 += "#";
        text.cp932 += "#";
        for (int n = 10 + (i * 7) % 50; n > 0; --n) {
            text.utf8 += AUtf8;
            text.cp932 += "\x82\xa0";
        }
        text.utf8 += "\r\n";
        text.cp932 += "\r\n";
    }
    return text;
}

TEST(ReadingLoop, Utf8SourcesAreReadAsCp932) {
    std::string forty;  // 40 characters: 120 bytes of UTF-8, 80 of CP932
    for (int i = 0; i < 40; ++i) forty += AUtf8;
    std::string eightyCp932;
    for (int i = 0; i < 40; ++i) eightyCp932 += "\x82\xa0";
    // Beyond the first chunk: the encoding is found, then the file read again.
    std::string longAscii(TextChunkSize + 100, 'a');
    Lines longLines = piecesOfLine(longAscii + "\x83\x5c");
    std::string straddle(TextChunkSize - 1, 'b');
    Lines afterShort = longLines;
    afterShort.insert(afterShort.begin(), "short\n");
    JapaneseLines japanese = japaneseLines();
    std::string lateBreak = japanese.utf8 + SoShiftJis + "\r\n";
    // "あ" cut after its second byte by the first chunk's end, a byte that
    // is no continuation behind it.
    std::string cutAndBroken = AUtf8 + "\n" + std::string(TextChunkSize - 7, 'b') + "\n\xe3\x81" + "x\n" + japanese.utf8;
    std::string emojiFirst = "#" + Emoji + "\n" + japanese.utf8 + SoShiftJis + "\n";
    std::string latin;
    while (latin.size() <= TextChunkSize) latin += "caf\xc3\xa9 \xc3\xa0 la carte\r\n";
    struct Case {
        const char* name;
        std::string contents;
        Lines lines;
    } cases[] = {
        {"without the mark", "[" + SoUtf8 + "]\r\nX\n", {"[\x83\x5c]\n", "X\n"}},
        {"with the mark", Mark + "MENU1\r\n", {"MENU1\n"}},
        {"the mark alone", Mark + "\n", {"\n"}},
        {"pieces count CP932 bytes", forty + "\n", {eightyCp932, "\n"}},
        {"0x1A ends it before broken bytes", SoUtf8 + "\n\x1a\xff\n", {"\x83\x5c\n"}},
        {"longer than a chunk", "short\n" + longAscii + SoUtf8 + "\n", afterShort},
        {"a character across the chunk end", straddle + SoUtf8 + "\n", piecesOfLine(straddle + "\x83\x5c")},
        // Two-byte sequences alone are no sign of UTF-8: read as Shift-JIS.
        {"Latin letters only", "caf\xc3\xa9\n", {"caf\xc3\xa9\n"}},
        {"Shift-JIS", "[\x83\x5c]\n", {"[\x83\x5c]\n"}},
        {"Shift-JIS after a chunk of ASCII", longAscii + "\x83\x5c\n", longLines},
        // Longer than a chunk and valid UTF-8 so far: read before the
        // encoding is settled, and read anew where the file proves
        // Shift-JIS, so that its lines are those of its bytes.
        {"UTF-8 to its end, longer than a chunk", japanese.utf8, linesAsShiftJis(japanese.cp932)},
        {"Shift-JIS late: a break in the last chunk", lateBreak, linesAsShiftJis(lateBreak)},
        {"Shift-JIS late: a character cut by the chunk's end, broken", cutAndBroken, linesAsShiftJis(cutAndBroken)},
        {"Shift-JIS late: a character without CP932 form before", emojiFirst, linesAsShiftJis(emojiFirst)},
        {"Shift-JIS late: two-byte sequences alone", latin, linesAsShiftJis(latin)},
    };
    for (const Case& c : cases) expectLinesRead(c.name, c.contents, c.lines);
}

TEST(ReadingLoop, Utf8FaultsAreReportedWithTheirLine) {
    std::string eighty(80, 'x');
    JapaneseLines japanese = japaneseLines();
    struct Case {
        const char* name;
        std::string contents;
        long line;
        int16_t message;
    } cases[] = {
        {"no CP932 form", "#" + SoUtf8 + "\nMAIL \"\xf0\x9f\x98\x80\"\n", 2, NoCp932Character},
        {"in the second piece", "#" + SoUtf8 + "\n" + eighty + "\xe2\x82\xac\n", 3, NoCp932Character},
        {"right after a piece", "#" + SoUtf8 + "\n" + eighty + "\xf0\x9f\x98\x80\n", 3, NoCp932Character},
        {"broken bytes after the mark", Mark + "A\nB\xff\n", 2, BrokenUtf8},
        {"cut at the end", Mark + "A\n\xe3\x81", 2, BrokenUtf8},
        {"beyond the first chunk", japanese.utf8 + "MAIL \"" + Emoji + "\"\n" + japanese.utf8,
         static_cast<long>(linesAsShiftJis(japanese.cp932).size()) + 1, NoCp932Character},
    };
    for (const Case& c : cases) {
        ReadResult read = readAll(c.contents);
        EXPECT_EQ(read.result, -1) << c.name;
        EXPECT_EQ(read.lines.size(), static_cast<size_t>(c.line - 1)) << c.name;
        EXPECT_EQ(read.output, sourceError("HOST.TXT", c.line, SourceMessages[c.message])) << c.name;
    }
}

TEST(ReadingLoop, ANulByteIsNoText) {
    std::string eighty(80, 'x');
    JapaneseLines japanese = japaneseLines();
    std::string chunkOfLines;  // whole lines up to the end of the first chunk
    while (chunkOfLines.size() + 8 <= TextChunkSize) chunkOfLines += "#ABCDE\r\n";
    long chunkLines = static_cast<long>(chunkOfLines.size() / 8);
    chunkOfLines.resize(TextChunkSize, '#');
    struct Case {
        const char* name;
        std::string contents;
        long line;  // the piece that holds the first NUL
    } cases[] = {
        {"NULs only", std::string(20000, '\0'), 1},
        {"one NUL", std::string(1, '\0'), 1},
        {"in the middle of a line", "MENU1 [A]\nMENU2 [B]" + std::string(1, '\0') + "F1\n", 2},
        {"before an LF", "A\n" + std::string(1, '\0') + "\n", 2},
        {"in the second piece", "A\n" + eighty + "12" + std::string(1, '\0') + "\n", 3},
        {"in the next chunk", chunkOfLines + std::string(1, '\0') + "\n", chunkLines + 1},
        {"in a UTF-8 source", "#" + SoUtf8 + "\nMAIL" + std::string(1, '\0') + "\n", 2},
        {"after the mark", Mark + std::string(3, '\0'), 1},
        {"before a character without CP932 form", "#" + SoUtf8 + "\n" + std::string(1, '\0') + "\xf0\x9f\x98\x80\n", 2},
        {"beyond the first chunk of UTF-8", japanese.utf8 + "MAIL" + std::string(1, '\0') + "\n",
         static_cast<long>(linesAsShiftJis(japanese.cp932).size()) + 1},
        // Counted in the pieces of the bytes: the source proves Shift-JIS.
        {"before a late Shift-JIS break", japanese.utf8 + "MAIL" + std::string(1, '\0') + "\n" + SoShiftJis + "\n",
         static_cast<long>(linesAsShiftJis(japanese.utf8).size()) + 1},
    };
    for (const Case& c : cases)
        for (const std::vector<uint16_t>& pieces : {std::vector<uint16_t>{}, {1}, {3, 7}}) {
            ReadResult read = readAll(c.contents, pieces);
            EXPECT_EQ(read.result, -1) << c.name;
            EXPECT_EQ(read.lines.size(), static_cast<size_t>(c.line - 1)) << c.name;
            EXPECT_EQ(read.output, sourceError("HOST.TXT", c.line, SourceMessages[NulInSource])) << c.name;
        }
    // After the end mark nothing is read, NULs included.
    expectLinesRead("NULs after 0x1A", "A\n\x1a" + std::string(100, '\0'), {"A\n"});
    expectLinesRead("NULs after 0x1A in UTF-8", "#" + SoUtf8 + "\n\x1a" + std::string(100, '\0'),
                    {"#\x83\x5c\n"});
}

TEST(ReadingLoop, AReadFailingInsideAUtf8CharacterIsAFailedRead) {
    InMemoryRun run;
    // The first read takes the first chunk, which ends inside "ソ"; the
    // second, for the rest of it, fails.
    run.dos.files["HOST.TXT"] = std::string(TextChunkSize - 1, 'b') + SoUtf8 + "\n";
    run.dos.failRead = 2;
    SourceReader reader;
    ASSERT_EQ(openSource(reader, "HOST.TXT"), 0);
    while (readSourceLine(reader)) {
    }
    EXPECT_EQ(finishSource(reader), -1);
    EXPECT_EQ(run.console.output, "HOST.TXT が読み込めません。\n");
}

// Before its encoding is known, a file is not read until a read has
// failed: a faulty item before the failure is not reported.
TEST(ReadingLoop, AReadFailingBeforeTheEncodingIsKnownFailsTheSource) {
    InMemoryRun run;
    run.dos.files["HOST.TXT"] = "BAD ITEM " + AUtf8 + "\n" + japaneseLines().utf8;
    run.dos.failRead = 2;  // the first read after the first chunk
    SourceReader reader;
    ASSERT_EQ(openSource(reader, "HOST.TXT"), 0);
    ASSERT_TRUE(readSourceLine(reader));
    EXPECT_EQ(failSource(reader, InvalidItem), -1);
    EXPECT_EQ(run.console.output, "HOST.TXT が読み込めません。\n");
    EXPECT_TRUE(run.dos.handles.empty());
    EXPECT_EQ(run.dos.liveBlocks, 0);
}

TEST(ReadingLoop, SourcesAreFoundAsDosFindsThem) {
    {
        InMemoryRun run;
        run.dos.files["menu.txt"] = "MENU1\n";
        SourceReader reader;
        ASSERT_EQ(openSource(reader, "MENU.TXT"), 0);
        EXPECT_TRUE(readSourceLine(reader));
        EXPECT_STREQ(reader.line, "MENU1\n");
        EXPECT_EQ(finishSource(reader), 0);
    }
    {
        InMemoryRun run;
        run.dos.files["menu.txt"] = "";
        run.dos.files["Menu.Txt"] = "";
        // The refusal comes before any of the files is opened (the one try
        // is of the upper-case name, which is missing): what the reader held
        // before must not be taken for an open file.
        SourceReader reader;
        std::memset(static_cast<void*>(&reader), 0xA5, sizeof reader);
        EXPECT_EQ(openSource(reader, "MENU.TXT"), -1);
        EXPECT_EQ(run.console.output,
                  "MENU.TXT と大文字・小文字だけが違うファイルが複数あります: Menu.Txt, menu.txt\n");
        EXPECT_EQ(run.dos.opens, 1);
        EXPECT_TRUE(run.dos.handles.empty());
        EXPECT_EQ(run.dos.liveBlocks, 0);
    }
    {
        InMemoryRun run;
        run.dos.notRegular.insert("bbs.txt");
        SourceReader reader;
        EXPECT_EQ(openSource(reader, "BBS.TXT"), -1);
        EXPECT_EQ(run.console.output, "bbs.txt は通常のファイルではありません。\n");
        EXPECT_EQ(run.dos.liveBlocks, 0);
    }
}

}  // namespace
