#include "convert/driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "convert/convert_texts.h"
#include "convert/reader_test_support.h"
#include "convert/source_reader.h"
#include "convert/text_file.h"
#include "store/config_file.h"
#include "testing/scratch_dir.h"
#include "text/text_converter.h"

namespace {

const std::string Banner = "ホストプログラム「軌道」設定ファイルコンバーター\n";
const std::string NotUpdated = "設定ファイル読み込み失敗\nORBIT.CNFは更新されませんでした。\n";
const std::string SaveNotDone = "ORBIT.CNFは更新されませんでした。\n";

const char* const GoodHost =
    "MODEM1 \"ATZ\"\r\nMAIL \"A:\\MAIL\"\r\nLINE1 B2400 'CROSS'\r\nLINE2 B9600 'MODEM' M1\r\n"
    "LINE5 B38400 'CROSS' M2\r\nLINE1 B19200 'MODEM' M1\r\n";
const char* const GoodMenu = "MENU1 [メイン] [MAIN] F1 '2\r\nMENU2 [掲示板] [BBS] F2 '1\r\n";
const char* const GoodBoards = "PATH1 \"A:\\BBS\"\r\nBBS1 [雑談] [CHAT] RW--\r\n";

struct DriverRun : InMemoryRun {
    DriverRun(const char* host = GoodHost, const char* menu = GoodMenu, const char* boards = GoodBoards) {
        if (host) dos.files["HOST.TXT"] = host;
        if (menu) dos.files["MENU.TXT"] = menu;
        if (boards) dos.files["BBS.TXT"] = boards;
    }
    // The records of the ORBIT.CNF that the run left.
    struct Loaded {
        HostConfig host{};
        BoardIoConfig boardIo{};
        MenuEntry menus[MaxMenus]{};
        BoardEntry boards[MaxBoards]{};
    };
    Loaded load() {
        Loaded loaded;
        EXPECT_EQ(loadConfiguration(ConfigFileName, loaded.host, loaded.menus, loaded.boards, loaded.boardIo), 0);
        return loaded;
    }
};

TEST(RunConvert, SuccessfulRunPrintsItsLinesAndWritesTheFile) {
    DriverRun run;
    EXPECT_EQ(runConvert(), ConvertSucceeded);
    EXPECT_EQ(run.console.output,
              Banner + "HOST.TXT読み込み\nMENU.TXT読み込み\nBBS.TXT読み込み\nコンバート終了\n");
    ASSERT_EQ(run.dos.files["ORBIT.CNF"].size(), static_cast<size_t>(ConfigFileSize));
    EXPECT_EQ(run.dos.files.size(), 4u);  // no temporary file left
    EXPECT_EQ(run.dos.liveBlocks, 0);
    EXPECT_TRUE(run.dos.handles.empty());

    const std::string& image = run.dos.files["ORBIT.CNF"];
    // Line 2 at offset 6: 9600 bps is baudIndex 5, modem, command 1.
    EXPECT_EQ(image.substr(6, 6), std::string("\x05\x00\x01\x00\x01\x00", 6));
    EXPECT_EQ(image.substr(HostOffset + offsetof(HostConfig, sysopHandle), 13),
              std::string("Ｚ－ＥＬＫＯ") + '\0');
    EXPECT_EQ(image.substr(HostOffset + offsetof(HostConfig, sysopHandle) + 2, 2), "\x81\x7c");
    EXPECT_EQ(image.substr(BoardIoOffset, 4), std::string("\x00\x00\x50\x00", 4));
    EXPECT_EQ(image.substr(MenusOffset + sizeof(MenuEntry), 7), std::string("掲示板\0", 7));
    EXPECT_EQ(image.substr(BoardsOffset + offsetof(BoardEntry, flags), 4), std::string("\x00\xc0\x01\x00", 4));
}

TEST(RunConvert, CompletesTheLinesThatTheSourcesLeftOpen) {
    DriverRun run;
    ASSERT_EQ(runConvert(), ConvertSucceeded);
    DriverRun::Loaded loaded = run.load();
    const HostConfig& host = loaded.host;
    EXPECT_EQ(host.lineCount, 3);  // lines 1, 2 and 5
    struct Expected {
        int16_t baudIndex;
        uint8_t connection, modemCommand;
    } lines[MaxLines] = {{6, Modem, 1}, {5, Modem, 1}, {6, Modem, 1}, {6, Modem, 1}, {7, CrossCable, 2},
                         {6, Modem, 1}, {6, Modem, 1}, {6, Modem, 1}, {6, Modem, 1}};
    for (int i = 0; i < MaxLines; ++i) {
        EXPECT_EQ(host.lines[i].baudIndex, lines[i].baudIndex) << i;
        EXPECT_EQ(host.lines[i].connection, lines[i].connection) << i;
        EXPECT_EQ(host.lines[i].modemCommand, lines[i].modemCommand) << i;
        EXPECT_EQ(host.lines[i].lineReserved, 0) << i;
    }
}

TEST(RunConvert, SourcesWithoutItemsGiveTheStartState) {
    DriverRun run("# nothing\n", "\n", "# none\n");
    ASSERT_EQ(runConvert(), ConvertSucceeded);
    DriverRun::Loaded loaded = run.load();
    EXPECT_STREQ(loaded.host.sysopId, "ZELKO");
    EXPECT_STREQ(loaded.host.sysopHandle, "Ｚ－ＥＬＫＯ");
    EXPECT_EQ(loaded.host.lineCount, 0);
    EXPECT_EQ(loaded.host.mailPath[0], '\0');
    EXPECT_EQ(loaded.boardIo.interruptChoice, 0);
    EXPECT_EQ(loaded.boardIo.ioBase, 0x50);
    for (const LineConfig& line : loaded.host.lines) EXPECT_EQ(line.baudIndex, 6);
    for (const MenuEntry& menu : loaded.menus) {
        EXPECT_EQ(menu.name[0], '\0');
        EXPECT_EQ(menu.restriction, 1);
        EXPECT_EQ(menu.functionCode, 0);
        EXPECT_EQ(menu.returnMenu, 1);
    }
    for (const BoardEntry& board : loaded.boards) {
        EXPECT_EQ(board.flags, 0);
        EXPECT_EQ(board.pathNumber, 1);
    }
}

TEST(RunConvert, AFailingSourceWritesNothing) {
    struct Case {
        const char* name;
        const char* host;
        const char* menu;
        const char* boards;
        std::string output;
    } cases[] = {
        {"HOST.TXT missing", nullptr, GoodMenu, GoodBoards,
         Banner + "HOST.TXT読み込み\nHOST.TXT がオープンできません。\n" + NotUpdated},
        {"a typo in MENU.TXT", GoodHost, "MENU1 [TOP]\nMENU2 [A] f1\n", GoodBoards,
         Banner + "HOST.TXT読み込み\nMENU.TXT読み込み\n" +
             sourceError("MENU.TXT", 2, SourceMessages[InvalidItem]) + NotUpdated},
        {"BBS.TXT empty", GoodHost, GoodMenu, "",
         Banner + "HOST.TXT読み込み\nMENU.TXT読み込み\nBBS.TXT読み込み\nデータがありません。\n" + NotUpdated},
    };
    for (const Case& c : cases) {
        for (bool existing : {true, false}) {
            DriverRun run(c.host, c.menu, c.boards);
            std::string old = std::string("old configuration\0kept", 22);
            if (existing) run.dos.files["ORBIT.CNF"] = old;
            const std::map<std::string, std::string> before = run.dos.files;
            EXPECT_EQ(runConvert(), ConvertFailed) << c.name;
            EXPECT_EQ(run.console.output, c.output) << c.name;
            if (existing)
                EXPECT_EQ(run.dos.files["ORBIT.CNF"], old) << c.name;
            else
                EXPECT_FALSE(run.dos.files.count("ORBIT.CNF")) << c.name;
            EXPECT_EQ(run.dos.liveBlocks, 0) << c.name;
            EXPECT_TRUE(run.dos.files == before) << c.name;  // nothing new, not even the lock
        }
    }
}

TEST(RunConvert, LaterSourcesAreNotReadAfterAFault) {
    DriverRun run(GoodHost, "F1\n", nullptr);  // BBS.TXT missing would say so if opened
    EXPECT_EQ(runConvert(), ConvertFailed);
    EXPECT_EQ(run.dos.opens, 3);  // the lock's look at ORBIT.CNF, HOST.TXT, MENU.TXT
    EXPECT_EQ(run.console.output.find("BBS.TXT"), std::string::npos);
}

TEST(RunConvert, AFailedWriteKeepsTheOldFile) {
    struct Case {
        const char* name;
        int failWrite, failRename, failCreate;
        size_t writeShortBy;
        const char* cause;
    } cases[] = {
        // The lock file's two writes come first; the image is the third.
        {"write fails", 3, 0, 0, 0, "入出力エラーです"},
        {"short write", 0, 0, 0, 1, "ディスクに空きがありません"},
        // The first rename puts the backup in place, the second the new file.
        {"rename fails", 0, 2, 0, 0, "入出力エラーです"},
        {"temporary file not created", 0, 0, 2, 0, "入出力エラーです"},  // the lock file is the first
    };
    for (const Case& c : cases) {
        DriverRun run;
        const std::string old(60000, 'x');
        run.dos.files["ORBIT.CNF"] = old;
        run.dos.failWrite = c.failWrite;
        run.dos.failRename = c.failRename;
        run.dos.failCreate = c.failCreate;
        run.dos.writeShortBy = c.writeShortBy;
        EXPECT_EQ(runConvert(), ConvertFailed) << c.name;
        EXPECT_EQ(run.console.output, Banner + "HOST.TXT読み込み\nMENU.TXT読み込み\nBBS.TXT読み込み\n" +
                                          "コンバートファイル書き込み失敗\nORBIT.CNFを書き込めません(" + c.cause + ")。\n" +
                                          SaveNotDone)
            << c.name;
        EXPECT_EQ(run.dos.files["ORBIT.CNF"], old) << c.name;
        run.dos.files.erase("ORBIT.BAK");  // a backup of the old file may be there
        EXPECT_EQ(run.dos.files.size(), 4u) << c.name;  // no temporary file, no lock left
        EXPECT_EQ(run.dos.liveBlocks, 0) << c.name;
    }
}

TEST(RunConvert, MissingTableMemoryEndsTheRun) {
    for (int failing : {1, 2}) {
        DriverRun run;
        run.dos.failAllocate = failing;
        EXPECT_EQ(runConvert(), ConvertFailed);
        EXPECT_EQ(run.console.output, Banner + "メモリが足りません.\nORBIT.CNFは更新されませんでした。\n");
        EXPECT_EQ(run.dos.allocations, 2);  // both tables asked for
        EXPECT_EQ(run.dos.liveBlocks, 0);
        EXPECT_EQ(run.dos.opens, 1);  // only the lock's look at ORBIT.CNF: no source
    }
}

TEST(RunConvert, MemoryUseDoesNotGrowWithTheSources) {
    std::string menus;
    for (int i = 1; i <= MaxMenus; ++i)
        menus += "MENU" + std::to_string(i) + " [メニュー" + std::to_string(i) + "] [M" + std::to_string(i) +
                 "] F1 L1 R1 '1 '2 '3 '4 '5 '6 '7 '8\r\n";
    DriverRun run(GoodHost, menus.c_str(), GoodBoards);
    ASSERT_EQ(runConvert(), ConvertSucceeded);
    EXPECT_EQ(run.dos.allocations, 5);  // two tables and one line buffer per source
    // The lock file's process id and its cut, the record of the temporary
    // file and of its end, then the image: its four records
    // written from where they lie, none copied into a buffer.
    EXPECT_EQ(run.dos.writes, 8);
}

TEST(RunConvert, WithTheRealFilesOrbitCnfAsADirectoryIsRefused) {
    ScratchDirectory scratch;
    scratch.writeFile("HOST.TXT", GoodHost);
    scratch.writeFile("MENU.TXT", GoodMenu);
    scratch.writeFile("BBS.TXT", GoodBoards);
    ASSERT_EQ(::mkdir("ORBIT.CNF", 0755), 0);
    FakeConsole console;
    ScopedConsoleDevice inForce(console);
    EXPECT_EQ(runConvert(), ConvertFailed);
    EXPECT_EQ(console.output, Banner + "HOST.TXT読み込み\nMENU.TXT読み込み\nBBS.TXT読み込み\n" +
                                  "コンバートファイル書き込み失敗\nORBIT.CNFを書き込めません(フォルダです)。\n" + SaveNotDone);
    EXPECT_TRUE(std::filesystem::is_directory("ORBIT.CNF"));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 4);  // the sources and the directory, no temporary file
}

// The sources as loadTextSources leaves them: what it said, its result and
// the records, read from files or from texts in memory.
struct LoadedSources {
    std::string output;
    int16_t result = 0;
    HostConfig host{};
    BoardIoConfig boardIo{};
    std::vector<MenuEntry> menus = std::vector<MenuEntry>(MaxMenus);
    std::vector<BoardEntry> boards = std::vector<BoardEntry>(MaxBoards);

    bool operator==(const LoadedSources& other) const {
        return output == other.output && result == other.result &&
               std::memcmp(&host, &other.host, sizeof host) == 0 &&
               std::memcmp(menus.data(), other.menus.data(), MaxMenus * sizeof(MenuEntry)) == 0 &&
               std::memcmp(boards.data(), other.boards.data(), MaxBoards * sizeof(BoardEntry)) == 0;
    }
};

LoadedSources loadFiles(const SourceTexts& files) {
    InMemoryRun run;
    run.dos.files = {{"HOST.TXT", files.hostText}, {"MENU.TXT", files.menuText}, {"BBS.TXT", files.boardText}};
    LoadedSources loaded;
    loaded.result = loadTextSources(loaded.host, loaded.boardIo, loaded.menus.data(), loaded.boards.data());
    loaded.output = run.console.output;
    EXPECT_EQ(run.dos.liveBlocks, 0);
    EXPECT_TRUE(run.dos.handles.empty());
    return loaded;
}

// Texts in memory are read as Shift-JIS, never looked at for UTF-8.
LoadedSources loadTexts(const SourceTexts& texts) {
    ConvertReport report;
    MemorySources memory{texts, report, nullptr, nullptr, {}};
    LoadedSources loaded;
    loaded.result = loadTextSources(loaded.host, loaded.boardIo, loaded.menus.data(), loaded.boards.data(), &memory);
    loaded.output = report.lines;
    return loaded;
}

std::string utf8Of(const std::string& cp932) {
    TextConverter converter;
    EXPECT_EQ(openConverter(converter, "UTF-8", "CP932"), 0);
    std::string utf8;
    EXPECT_TRUE(convertText(converter, cp932.data(), cp932.size(), utf8, MissingCharacter::Refuse));
    closeConverter(converter);
    return utf8;
}

// A source without the mark that is valid UTF-8 beyond its first chunk is
// read before its encoding is known; where a byte further on proves it
// Shift-JIS, it reads exactly as its bytes read as Shift-JIS: what the
// readers said of it as UTF-8 is never said, and the records are those of
// the Shift-JIS reading. One that stays UTF-8 reads as its CP932 form.
TEST(LoadTextSources, ASourceProvedShiftJisLateReadsAsItsBytes) {
    // Comment lines shorter than a piece in both readings, about 36 KB of
    // UTF-8 in all.
    std::string filler;
    for (int i = 0; i < 700; ++i) filler += "# 説明の行：読み飛ばされるだけ。\r\n";
    // One piece of CP932 (79 bytes), two of UTF-8 bytes (117, the second
    // starting at the "#").
    std::string longComment = "#";
    for (int i = 0; i < 26; ++i) longComment += "説";
    longComment += " #";
    for (int i = 0; i < 12; ++i) longComment += "明";
    longComment += "\r\n";
    const std::string shiftJisTail = "＃ シフトJISの行\r\n";
    std::string host = longComment + longComment + longComment + "MAIL \"A:\\MAIL\"\r\n";
    std::string menu = "MENU1 [メイン] [MAIN] F1 '2\r\n";
    std::string boards = "PATH1 \"A:\\BBS\"\r\nBBS1 [雑談] [CHAT] RW--\r\n";
    // A BBS.TXT whose character across the first chunk's end is broken:
    // its first two bytes end the chunk, no continuation byte follows.
    std::string cutBoards = utf8Of(boards + "# 掲示板\r\n");
    while (cutBoards.size() < TextChunkSize - 3) {
        size_t room = TextChunkSize - 3 - cutBoards.size();
        size_t a = room >= 60 + 3 + 3 ? 60 : room - 3;
        cutBoards += "#" + std::string(a, 'a') + "\r\n";
    }
    cutBoards += "#\xe3\x81" "x\r\n" + utf8Of(filler);

    struct Case {
        const char* name;
        SourceTexts files;
        SourceTexts asRead;  // the texts they read as
    };
    auto late = [](const std::string& utf8, const std::string& tail) { return utf8 + tail; };
    Case cases[] = {
        {"UTF-8 to its end",
         {utf8Of(host + filler), utf8Of(menu), utf8Of(boards)},
         {host + filler, menu, boards}},
        {"a break in the last chunk",
         {late(utf8Of(host + filler), shiftJisTail), utf8Of(menu), utf8Of(boards)},
         {late(utf8Of(host + filler), shiftJisTail), menu, boards}},
        // Line 5 as UTF-8, line 8 as Shift-JIS.
        {"an error line before the break",
         {late(utf8Of(host + "BAD ITEM\r\n" + filler), shiftJisTail), menu, boards},
         {late(utf8Of(host + "BAD ITEM\r\n" + filler), shiftJisTail), menu, boards}},
        {"a character without CP932 form before the break",
         {utf8Of(host), late(utf8Of(menu) + "# \xf0\x9f\x98\x80\r\n" + utf8Of(filler), shiftJisTail), boards},
         {host, late(utf8Of(menu) + "# \xf0\x9f\x98\x80\r\n" + utf8Of(filler), shiftJisTail), boards}},
        // 18 bytes of CP932, 27 of UTF-8: too long only as Shift-JIS.
        {"a faulty item only as Shift-JIS reads it",
         {host, late(utf8Of("MENU1 [メインメニュー画面] [MAIN]\r\n" + filler), shiftJisTail), boards},
         {host, late(utf8Of("MENU1 [メインメニュー画面] [MAIN]\r\n" + filler), shiftJisTail), boards}},
        {"a broken character across the chunk's end", {host, menu, cutBoards}, {host, menu, cutBoards}},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.files.hostText.size() + c.files.menuText.size() + c.files.boardText.size(), TextChunkSize) << c.name;
        LoadedSources fromFiles = loadFiles(c.files);
        LoadedSources asRead = loadTexts(c.asRead);
        EXPECT_TRUE(fromFiles == asRead) << c.name << "\n" << fromFiles.output << "against\n" << asRead.output;
    }
}

}  // namespace
