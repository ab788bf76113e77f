#include <cstring>
#include <string>

#include "setup/screen_test_fixture.h"

namespace {

using HostScreensTest = SetupScreensTest;

TEST_F(HostScreensTest, HostMenuLeadsToItsFourScreens) {
    struct Case {
        const char* keys;
        const char* title;  // title of the screen the item opens
    };
    const Case cases[] = {
        {"1" RET, "パス設定"},
        {"2" RET, "回線設定"},
        {"3" RET, "モデム初期化コマンド"},
        {"4" RET, "拡張ボードRSA-98設定"},
        {"1" RET "1" RET, "電子掲示板用パス設定"},
    };
    for (const Case& c : cases) {
        ScreenRun run = runScreen(editHostEnvironment, c.keys);
        EXPECT_EQ(screenRow(run.screen, 3), std::string("    ") + c.title) << c.keys;
    }
    ScreenRun left = runScreen(editHostEnvironment, ESC);
    EXPECT_TRUE(left.left);
    EXPECT_EQ(itemText(left.screen, 4), "拡張ボード設定");
}

// Every text edit of the host screens: which field, what the keys do to it,
// and whether the ASCII letters come out upper-cased.
TEST_F(HostScreensTest, TextEditsStoreAndUpperCaseWhereTheyShould) {
    struct Case {
        const char* name;
        const char* keys;  // from HostMenu, ending inside the edited screen
        char* field;
        const char* before;
        const char* after;
        int item;          // the item whose value column shows the field
    };
    const Case cases[] = {
        {"mail path typed", "1" RET "2" RET "\\new" RET, Host.mailPath, "c:\\mail", "C:\\MAIL\\NEW", 2},
        {"mail path cancelled", "1" RET "2" RET "xyz" ESC, Host.mailPath, "c:\\mail", "C:\\MAIL", 2},
        {"data path", "1" RET "3" RET "a" RET, Host.dataPath, "d:", "D:A", 3},
        {"member data file is item 4", "1" RET "4" RET "x.txt" RET, Host.memberDataFile, "", "X.TXT", 4},
        {"work path is item 5", "1" RET "5" RET "w" RET, Host.workPath, "", "W", 5},
        {"board path 3", "1" RET "1" RET "3" RET "bbs3" RET, Host.boardPaths[2], "", "BBS3", 3},
        {"board path 16 cancelled", "1" RET "1" RET "g" RET ESC, Host.boardPaths[15], "e:\\b", "E:\\B", 16},
        // The trail byte of 掲 is 0x66 ("f"): it must stay as it is.
        {"double-byte kept", "1" RET "1" RET "1" RET ESC, Host.boardPaths[0], "d:\\掲示板f", "D:\\掲示板F", 1},
        {"modem command keeps case", "3" RET "2" RET "at&f" RET, Host.modemCommands[1], "", "at&f", 2},
        {"modem command cancelled", "3" RET "1" RET "x" ESC, Host.modemCommands[0], "atz", "atz", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(c.field, c.before);
        ScreenRun run = runScreen(editHostEnvironment, c.keys);
        EXPECT_STREQ(c.field, c.after);
        EXPECT_EQ(valueColumn(run.screen, c.item), std::string("[") + c.after + "]");
    }
    EXPECT_EQ(std::string(Host.boardPaths[0]).substr(3, 2), "\x8c\x66");
}

TEST_F(HostScreensTest, PathWidthIs32Bytes) {
    Host.workPath[0] = '\0';
    std::string keys = "5" RET + std::string(40, 'q') + RET;
    runScreen(editPaths, keys);
    EXPECT_EQ(std::string(Host.workPath), std::string(32, 'Q'));
}

TEST_F(HostScreensTest, PathMenuShowsFieldsInItemOrder) {
    ScreenRun run = runScreen(editPaths, "");
    EXPECT_EQ(itemText(run.screen, 1), "電子掲示板用パス");
    EXPECT_EQ(valueColumn(run.screen, 1), "");
    EXPECT_EQ(valueColumn(run.screen, 2), "[Z:\\BBS\\MAIL]");
    EXPECT_EQ(valueColumn(run.screen, 3), "[Z:\\BBS\\DATA]");
    EXPECT_EQ(valueColumn(run.screen, 4), "[Z:\\BBS\\USERDAT.TXT]");
    EXPECT_EQ(valueColumn(run.screen, 5), "[Z:\\BBS\\WORK]");
}

TEST_F(HostScreensTest, LineCountEntry) {
    struct Case {
        const char* typed;
        int16_t lineCount;
    };
    const Case cases[] = {{"3" RET, 3}, {"9" RET, 9}, {"0" RET, 1}, {RET, 1},
                          {"12" RET, 1}, {"4" ESC, 1}, {"x5" RET, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Host.lineCount = 1;
        ScreenRun run = runScreen(editLines, std::string("1" RET) + c.typed);
        EXPECT_EQ(Host.lineCount, c.lineCount);
        EXPECT_EQ(LineMenu.count, c.lineCount + 2);
        EXPECT_EQ(valueColumn(run.screen, 1), "[" + std::to_string(c.lineCount) + "]");
        EXPECT_EQ(itemText(run.screen, c.lineCount + 1),
                  std::string("チャンネル") + "\x82" + static_cast<char>('\x4f' + c.lineCount));
        EXPECT_EQ(screenRow(run.screen, c.lineCount + 2 + 5), "");
    }
}

TEST_F(HostScreensTest, LineMenuShowsOnlyLinesInUseAndKeepsHiddenSettings) {
    Host.lines[2].baudIndex = 5;
    Host.lines[2].connection = CrossCable;
    ScreenRun run = runScreen(editLines, "1" RET "3" RET);
    EXPECT_EQ(valueColumn(run.screen, 2), "[19200bps/モデム接続]");
    EXPECT_EQ(valueColumn(run.screen, 3), "[115200bps/モデム接続]");
    EXPECT_EQ(valueColumn(run.screen, 4), "[9600bps/クロスケーブル接続]");
    EXPECT_EQ(screenRow(run.screen, promptRow(5)), "    選択番号[  １]");

    run = runScreen(editLines, "1" RET "1" RET);
    EXPECT_EQ(LineMenu.count, 3);
    EXPECT_EQ(screenRow(run.screen, 8), "");
    EXPECT_EQ(Host.lines[2].baudIndex, 5);
}

TEST_F(HostScreensTest, LineMenuCountStaysWithinItsItems) {
    const int16_t counts[] = {0, -7, 10, 300, -32768};
    const int16_t shown[] = {2, 2, 11, 11, 2};
    for (int i = 0; i < 5; ++i) {
        Host.lineCount = counts[i];
        ScreenRun run = runScreen(editLines, "");
        EXPECT_EQ(LineMenu.count, shown[i]) << counts[i];
        EXPECT_EQ(valueColumn(run.screen, 1), "[" + std::to_string(counts[i]) + "]");
        EXPECT_EQ(screenRow(run.screen, promptRow(shown[i])), "    選択番号[  ０]");
    }
}

TEST_F(HostScreensTest, OutOfRangeLineValuesShowEmpty) {
    Host.lineCount = 4;
    Host.lines[0].baudIndex = 0;
    Host.lines[1].baudIndex = 10;
    Host.lines[2].connection = 2;
    Host.lines[3].baudIndex = -1;
    Host.lines[3].connection = 255;
    ScreenRun run = runScreen(editLines, "");
    EXPECT_EQ(valueColumn(run.screen, 2), "[/モデム接続]");
    EXPECT_EQ(valueColumn(run.screen, 3), "[/モデム接続]");
    EXPECT_EQ(valueColumn(run.screen, 4), "[115200bps/]");
    EXPECT_EQ(valueColumn(run.screen, 5), "[/]");

    Host.lines[0] = LineConfig{12, 9, 0, 17, 0};
    run = runScreen(editLines, "2" RET);
    EXPECT_EQ(ChannelMenu.count, 3);
    EXPECT_EQ(valueColumn(run.screen, 1), "[]");
    EXPECT_EQ(valueColumn(run.screen, 2), "[]");
    // Toggling an unknown connection gives a modem line; its command 17 is
    // out of range too.
    run = runScreen(editLines, "2" RET "2" RET);
    EXPECT_EQ(Host.lines[0].connection, Modem);
    EXPECT_EQ(valueColumn(run.screen, 3), "[]");
    Host.lines[0].modemCommand = 0;
    run = runScreen(editLines, "2" RET);
    EXPECT_EQ(valueColumn(run.screen, 3), "[]");
}

TEST_F(HostScreensTest, ChannelSpeedChoice) {
    struct Case {
        const char* name;
        const char* keys;  // from LineMenu with two lines in use
        int line;
        int16_t baudIndex;
        const char* shown;
    };
    const Case cases[] = {
        {"line 2 at 9600", "3" RET "1" RET "4" RET, 1, 5, "[9600bps]"},
        {"line 2 at 115200", "3" RET "1" RET "8" RET, 1, 9, "[115200bps]"},
        {"line 1 at 1200", "2" RET "1" RET "1" RET, 0, 2, "[1200bps]"},
        {"line 1 ends at 19200: 6 to 8 do nothing", "2" RET "1" RET "678" RET, 0, 6, "[19200bps]"},
        {"escape keeps the speed", "3" RET "1" RET "3" ESC, 1, 9, "[115200bps]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillFreshDefaults();
        Host.lineCount = 2;
        prepareHostMenus();
        ScreenRun run = runScreen(editLines, c.keys);
        EXPECT_EQ(Host.lines[c.line].baudIndex, c.baudIndex);
        EXPECT_EQ(screenRow(run.screen, 3), "    チャンネル設定");
        EXPECT_EQ(valueColumn(run.screen, 1), c.shown);
    }
}

TEST_F(HostScreensTest, FirstLineSpeedMenuDropsACursorOnAHiddenSpeed) {
    Host.lineCount = 2;
    // 115200 bps for line 2, back to the line list, then line 1's speed menu.
    ScreenRun run = runScreen(editLines, "3" RET "1" RET "8" RET ESC "2" RET "1" RET);
    EXPECT_EQ(BaudMenu.count, 6);
    EXPECT_EQ(BaudMenu.cursor, 0);
    EXPECT_EQ(screenAttribute(run.screen, 5, 5), CellAttribute::Highlight);
    EXPECT_EQ(screenRow(run.screen, 10), "    [  ５] １９２００ ｂｐｓ");
    EXPECT_EQ(screenRow(run.screen, 11), "");
    EXPECT_EQ(valueColumn(run.screen, 0), "[19200bps]");
    run = runScreen(editLines, "2" RET "1" RET RET);
    EXPECT_EQ(Host.lines[0].baudIndex, 6);

    // A speed menu keeps a cursor that is still shown: 9600 for line 1, then
    // line 2's menu opens on it.
    runScreen(editLines, "2" RET "1" RET "4" RET ESC "3" RET "1" RET);
    EXPECT_EQ(BaudMenu.cursor, 4);
}

TEST_F(HostScreensTest, ConnectionToggleShowsAndHidesTheModemCommand) {
    Host.lines[0].connection = CrossCable;
    Host.lines[0].modemCommand = 2;
    std::strcpy(Host.modemCommands[1], "ATX4");
    ScreenRun run = runScreen(editLines, "2" RET "3");
    EXPECT_EQ(ChannelMenu.count, 3);
    EXPECT_EQ(valueColumn(run.screen, 2), "[クロスケーブル接続]");
    EXPECT_EQ(screenRow(run.screen, 8), "");
    EXPECT_EQ(screenRow(run.screen, promptRow(3)), "    選択番号[  ０]");

    run = runScreen(editLines, "2" RET "2" RET);
    EXPECT_EQ(Host.lines[0].connection, Modem);
    EXPECT_EQ(ChannelMenu.count, 4);
    EXPECT_EQ(valueColumn(run.screen, 2), "[モデム接続]");
    EXPECT_EQ(itemText(run.screen, 3), "モデム初期化コマンド");
    EXPECT_EQ(valueColumn(run.screen, 3), "[ATX4]");

    runScreen(editLines, "2" RET "2" RET);
    EXPECT_EQ(Host.lines[0].connection, CrossCable);
    EXPECT_EQ(Host.lines[0].modemCommand, 2);
}

TEST_F(HostScreensTest, ModemCommandChoiceSharesItsCursorWithTheCommandScreen) {
    std::strcpy(Host.modemCommands[4], "ATE0");
    ScreenRun run = runScreen(editLines, "2" RET "3" RET "5" RET);
    EXPECT_EQ(Host.lines[0].modemCommand, 5);
    EXPECT_EQ(valueColumn(run.screen, 3), "[ATE0]");
    EXPECT_STREQ(Host.modemCommands[4], "ATE0");

    run = runScreen(editModemCommands, "");
    EXPECT_EQ(ModemCommandMenu.cursor, 5);
    EXPECT_EQ(screenAttribute(run.screen, 10, 5), CellAttribute::Highlight);
    EXPECT_EQ(itemText(run.screen, 1), "基本コマンド");
    EXPECT_EQ(itemText(run.screen, 16), "初期化コマンド１６");

    // Escape in the choice keeps the command.
    runScreen(editLines, "2" RET "3" RET "2" ESC);
    EXPECT_EQ(Host.lines[0].modemCommand, 5);
}

TEST_F(HostScreensTest, LineTextIsRemadeWhenTheChannelScreenIsLeft) {
    Host.lineCount = 2;
    ScreenRun run = runScreen(editLines, "3" RET "1" RET "4" RET "2" RET ESC);
    EXPECT_EQ(screenRow(run.screen, 3), "    回線設定");
    EXPECT_EQ(valueColumn(run.screen, 3), "[9600bps/クロスケーブル接続]");
    EXPECT_EQ(Host.lines[1].baudIndex, 5);
    EXPECT_EQ(Host.lines[1].connection, CrossCable);
}

TEST_F(HostScreensTest, InterruptChoice) {
    struct Case {
        const char* keys;
        int16_t choice;
        const char* shown;
    };
    const Case cases[] = {{"5" RET, 4, "[INT41]"}, {"1" RET, 0, "[INT0]"}, {"7" RET, 6, "[INT6]"},
                          {"3" ESC, 2, "[INT2]"},  {"8" RET, 2, "[INT2]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        BoardIo.interruptChoice = 2;
        ScreenRun run = runScreen(editBoardIo, std::string("1" RET) + c.keys);
        EXPECT_EQ(BoardIo.interruptChoice, c.choice);
        EXPECT_EQ(screenRow(run.screen, 3), "    拡張ボードRSA-98設定");
        EXPECT_EQ(valueColumn(run.screen, 1), c.shown);
    }
}

TEST_F(HostScreensTest, AddressStepsModulo256) {
    struct Case {
        int16_t before;
        const char* keys;  // inside IoAddressMenu
        int16_t after;
        const char* shown;
    };
    const Case cases[] = {
        {0x50, "", 0x50, "[50E0]"},          {0xFF, "1" RET, 0x00, "[00E0]"},
        {0x00, "2" RET, 0xFF, "[FFE0]"},     {0x50, "1" RET RET RET, 0x53, "[53E0]"},
        {0x50, "1" RET "2" RET, 0x50, "[50E0]"}, {0x0A, "2" RET ESC "2" RET "2" RET, 0x08, "[08E0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        BoardIo.ioBase = c.before;
        ScreenRun run = runScreen(editBoardIo, std::string("2" RET) + c.keys);
        EXPECT_EQ(BoardIo.ioBase, c.after);
        EXPECT_EQ(screenRow(run.screen, 3), "    ベースI/Oアドレス");
        EXPECT_EQ(valueColumn(run.screen, 0), c.shown);
        run = runScreen(editBoardIo, "");
        EXPECT_EQ(valueColumn(run.screen, 2), c.shown);
    }
}

TEST_F(HostScreensTest, OutOfRangeBoardSettingsShowEmpty) {
    const int16_t interrupts[] = {-1, 7, 32767};
    for (int16_t choice : interrupts) {
        BoardIo.interruptChoice = choice;
        ScreenRun run = runScreen(editBoardIo, "1" RET);
        EXPECT_EQ(valueColumn(run.screen, 0), "[]") << choice;
    }
    const int16_t bases[] = {-1, 0x100, 0x7FFF};
    for (int16_t base : bases) {
        BoardIo.ioBase = base;
        ScreenRun run = runScreen(editBoardIo, "");
        EXPECT_EQ(valueColumn(run.screen, 2), "[]") << base;
    }
    // A step keeps the low 8 bits, which are in range again.
    BoardIo.ioBase = 0x1FF;
    ScreenRun run = runScreen(editBoardIo, "2" RET "1" RET);
    EXPECT_EQ(BoardIo.ioBase, 0x00);
    EXPECT_EQ(valueColumn(run.screen, 0), "[00E0]");
}

TEST_F(HostScreensTest, ScreensOpenOnItemZeroAfterLeavingAndChoiceMenusRememberTheChoice) {
    runScreen(editHostEnvironment, "4" RET "1" RET "5" RET ESC ESC);
    EXPECT_EQ(HostMenu.cursor, 0);
    EXPECT_EQ(BoardIoMenu.cursor, 0);
    EXPECT_EQ(InterruptMenu.cursor, 5);
    ScreenRun run = runScreen(editBoardIo, "1" RET);
    EXPECT_EQ(screenAttribute(run.screen, 10, 5), CellAttribute::Highlight);
}

}  // namespace
