#include "convert/convert_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "convert/driver.h"
#include "convert/reader_test_support.h"
#include "convert/source_reader.h"

namespace {

const std::string Banner = "ホストプログラム「軌道」設定ファイルコンバーター\n";
const char* const GoodHost = "MODEM1 \"ATZ\"\r\nMAIL \"A:\\MAIL\"\r\nLINE2 B9600 'MODEM' M1\r\n";
const char* const GoodMenu = "MENU1 [メイン] [MAIN] F1 '2\r\nMENU2 [掲示板] [BBS] F2 '1\r\n";
const char* const GoodBoards = "PATH1 \"A:\\BBS\"\r\nBBS1 [雑談] [CHAT] RW--\r\n";

// The same sources through a whole run of convert over an in-memory DOS:
// its exit status, what it printed and the ORBIT.CNF it left.
struct ProgramRun {
    int status;
    std::string output;
    std::string image;
};

ProgramRun runTheProgram(const SourceTexts& texts) {
    InMemoryRun run;
    run.dos.files["HOST.TXT"] = texts.hostText;
    run.dos.files["MENU.TXT"] = texts.menuText;
    run.dos.files["BBS.TXT"] = texts.boardText;
    int status = runConvert();
    return {status, run.console.output, run.dos.files["ORBIT.CNF"]};
}

TEST(ConvertTexts, GivesWhatTheProgramWritesAndPrints) {
    struct Case {
        const char* name;
        SourceTexts texts;
        const char* file;  // of the fault, or null
        int32_t line;
        int16_t message;
    } cases[] = {
        {"good sources", {GoodHost, GoodMenu, GoodBoards}, nullptr, 0, -1},
        {"comments only", {"#\n", "#\n", "#\n"}, nullptr, 0, -1},
        {"LF, 0x1A and long lines", {std::string(200, '#') + "\nLINE1 B300 'CROSS' M1", GoodMenu,
                                     std::string(GoodBoards) + "\x1a" "BBS0"}, nullptr, 0, -1},
        {"a typo in MENU.TXT", {GoodHost, "MENU1 [TOP]\nMENU2 [A] f1\n", GoodBoards}, "MENU.TXT", 2, InvalidItem},
        {"a fault in the second piece of a line", {GoodHost, GoodMenu, std::string(80, '#') + "BBS101\r\n"},
         "BBS.TXT", 2, BadBoardNumber},
        {"HOST.TXT empty", {"", GoodMenu, GoodBoards}, "HOST.TXT", 0, -1},
        {"BBS.TXT a mark alone", {GoodHost, GoodMenu, "\x1a\r\n"}, "BBS.TXT", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun program = runTheProgram(c.texts);
        ConfigurationRecords records;
        std::memset(&records, 0x5A, sizeof records);  // nothing of what was there stays
        ConvertReport report;
        int16_t result = convertTexts(c.texts, records, report);
        EXPECT_EQ(report.file == nullptr ? std::string() : report.file, c.file == nullptr ? "" : c.file);
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(report.message, c.message);
        if (c.file == nullptr) {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(program.status, ConvertSucceeded);
            EXPECT_EQ(program.output, Banner + report.lines + "コンバート終了\n");
            EXPECT_TRUE(std::string(reinterpret_cast<const char*>(&records), sizeof records) == program.image);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(program.status, ConvertFailed);
            EXPECT_EQ(program.output,
                      Banner + report.lines + "設定ファイル読み込み失敗\nORBIT.CNFは更新されませんでした。\n");
        }
    }
}

// A DOS and a console in force that would show any use: convertTexts
// takes neither.
TEST(ConvertTexts, UsesNeitherTheDosNorTheConsole) {
    InMemoryRun run;
    run.dos.files["HOST.TXT"] = "MODEM1 \"ON DISK\"\n";
    run.dos.failAllocate = run.dos.failOpen = 1;
    ConfigurationRecords records;
    ConvertReport report;
    ASSERT_EQ(convertTexts({GoodHost, GoodMenu, GoodBoards}, records, report), 0) << report.lines;
    EXPECT_STREQ(records.host.modemCommands[0], "ATZ");
    EXPECT_EQ(report.lines, "HOST.TXT読み込み\nMENU.TXT読み込み\nBBS.TXT読み込み\n");
    EXPECT_EQ(run.console.output, "");
    EXPECT_EQ(run.dos.opens + run.dos.allocations + run.dos.reads, 0);
}

// The lines of `contents` read as a file and as a text in memory.
std::vector<std::string> linesAsFile(const std::string& contents) {
    InMemoryRun run;
    run.dos.files["MENU.TXT"] = contents;
    std::vector<std::string> lines;
    SourceReader reader;
    if (openSource(reader, "MENU.TXT") != 0) return {"<not opened>"};
    while (readSourceLine(reader)) lines.push_back(reader.line);
    lines.push_back(finishSource(reader) == 0 ? "<end>" : "<failed> " + run.console.output);
    return lines;
}

std::vector<std::string> linesInMemory(const std::string& contents) {
    SourceTexts texts{"", contents, ""};
    ConvertReport report;
    MemorySources memory{texts, report, nullptr, nullptr, {}};
    std::vector<std::string> lines;
    SourceReader reader;
    if (openSource(reader, "MENU.TXT", &memory) != 0) return {"<not opened>"};
    while (readSourceLine(reader)) lines.push_back(reader.line);
    lines.push_back(finishSource(reader) == 0 ? "<end>" : "<failed> " + report.lines);
    return lines;
}

// Texts in memory are cut into lines as the files are: random Shift-JIS
// texts of CRs, LFs, 0x1A, NULs and pieces around 80 bytes (none of them
// UTF-8, which a file would be converted from).
TEST(ConvertTexts, TextsAreReadInLinesAsFilesAre) {
    std::mt19937 random(16);
    const std::string pieces[] = {"\r", "\n", "\r\n", "\x1a", std::string(1, '\0'), "A", "\x83\x5c",
                                  std::string(79, 'x'), std::string(80, 'y'), "\x82"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < count; ++i)
            text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
        ASSERT_EQ(linesInMemory(text), linesAsFile(text)) << "round " << round;
    }
}

}  // namespace
