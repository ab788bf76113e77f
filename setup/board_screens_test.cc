#include <cstring>
#include <string>

#include "setup/screen_test_fixture.h"

namespace {

using BoardScreensTest = SetupScreensTest;

const char* const Header =
    "Num. ----<電子掲示板名>--------------------------------------------------------";

TEST_F(BoardScreensTest, BoardListShowsTheHundredNames) {
    std::strcpy(Boards[1].name, "雑談");
    ScreenRun run = runScreen(editBoards, "");
    EXPECT_EQ(screenRow(run.screen, 3), "    電子掲示板を選択して下さい.");
    EXPECT_EQ(screenRow(run.screen, 4), Header);
    EXPECT_EQ(screenRow(run.screen, 4).size(), 79u);
    EXPECT_EQ(screenRow(run.screen, 5), "   1 ----<未定義>----");
    EXPECT_TRUE(screenSpanHas(run.screen, 5, 6, 16, CellAttribute::Highlight));
    EXPECT_EQ(screenRow(run.screen, 6), "   2 雑談");
    EXPECT_EQ(BoardListView.count, MaxBoards);

    // The last page ends at board 100.
    run = runScreen(editBoards, "\x0c\x0c\x0c\x0c\x0c");
    EXPECT_EQ(screenRow(run.screen, 24), " 100 ----<未定義>----");
    EXPECT_TRUE(run.left == false);
}

TEST_F(BoardScreensTest, FreshBoardForm) {
    ScreenRun run = runScreen(editBoards, DOWN DOWN RET);
    EXPECT_EQ(screenRow(run.screen, 3), "    電子掲示板設定");
    const char* const items[] = {"設定終了", "ボード名",  "ボードファイル名", "ボードファイル指定パス",
                                 "読み出し", "書き込み",  "バイナリ登録",     "自動未読処理"};
    const char* const values[] = {"", "[]", "[]", "[Z:\\BBS\\BBS1]", "[可能]", "[可能]", "[可能]", "[可能]"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(itemText(run.screen, i), items[i]) << i;
        EXPECT_EQ(valueColumn(run.screen, i), values[i]) << i;
    }
    EXPECT_EQ(screenRow(run.screen, promptRow(8)), "    選択番号[  ０]");
}

// What each item of the board form does to board 3, from the keys typed in
// the form.
TEST_F(BoardScreensTest, FormEdits) {
    struct Case {
        const char* name;
        const char* keys;
        const char* nameAfter;
        const char* fileNameAfter;
        uint16_t flagsAfter;
        int16_t pathAfter;
        int item;           // item whose value column is checked
        const char* shown;
    };
    const Case cases[] = {
        {"name keeps its case", "1" RET "General" RET, "General", "old", 0x0F0F, 1, 1, "[General]"},
        {"name is 18 bytes", "1" RET "掲示板の名前はとても長い" RET, "掲示板の名前はとて", "old", 0x0F0F, 1, 1,
         "[掲示板の名前はとて]"},
        {"name cancelled", "1" RET "x" ESC, "", "old", 0x0F0F, 1, 1, "[]"},
        {"file name upper-cased", "2" RET "\x08\x08\x08general" RET, "", "GENERAL", 0x0F0F, 1, 2,
         "[GENERAL]"},
        {"no ninth byte", "2" RET "\x08\x08\x08generalxy" RET, "", "GENERALX", 0x0F0F, 1, 2,
         "[GENERALX]"},
        {"file name cancelled still upper-cased", "2" RET "zz" ESC, "", "OLD", 0x0F0F, 1, 2, "[OLD]"},
        {"path 3", "3" RET "3" RET, "", "old", 0x0F0F, 3, 3, "[D:\\BBS3]"},
        {"empty path", "3" RET "4" RET, "", "old", 0x0F0F, 4, 3, "[]"},
        {"path escape", "3" RET "3" ESC, "", "old", 0x0F0F, 1, 3, "[Z:\\BBS\\BBS1]"},
        {"read toggles", "4" RET, "", "old", 0x8F0F, 1, 4, "[可能]"},
        {"read twice", "4" RET RET, "", "old", 0x0F0F, 1, 4, "[不可能]"},
        {"write", "5" RET, "", "old", 0x4F0F, 1, 5, "[可能]"},
        {"binary", "6" RET, "", "old", 0x2F0F, 1, 6, "[可能]"},
        {"auto unread", "7" RET, "", "old", 0x1F0F, 1, 7, "[可能]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardEntry& board = Boards[2];
        board = BoardEntry{};
        std::strcpy(board.fileName, "old");
        board.flags = 0x0F0F;
        board.pathNumber = 1;
        std::strcpy(Host.boardPaths[2], "D:\\BBS3");
        prepareBoardMenus();
        ScreenRun run = runScreen(editBoards, std::string(DOWN DOWN RET) + c.keys);
        EXPECT_STREQ(board.name, c.nameAfter);
        EXPECT_STREQ(board.fileName, c.fileNameAfter);
        EXPECT_EQ(board.flags, c.flagsAfter);
        EXPECT_EQ(board.pathNumber, c.pathAfter);
        EXPECT_EQ(screenRow(run.screen, 3), "    電子掲示板設定");
        EXPECT_EQ(valueColumn(run.screen, c.item), c.shown);
        EXPECT_EQ(Boards[1].flags, 0xF000);
    }
}

TEST_F(BoardScreensTest, PathMenuShowsTheSixteenPathsAndSharesItsCursor) {
    for (int k = 0; k < MaxBoardPaths; ++k) {
        std::snprintf(Host.boardPaths[k], PathSize, "P%d", k + 1);
    }
    ScreenRun run = runScreen(editBoards, RET "3" RET);
    EXPECT_EQ(screenRow(run.screen, 3), "    電子掲示板用パス設定");
    EXPECT_EQ(itemText(run.screen, 16), "電子掲示板用パス１６");
    EXPECT_EQ(valueColumn(run.screen, 16), "[P16]");
    EXPECT_EQ(valueColumn(run.screen, 1), "[P1]");

    run = runScreen(editBoards, RET "3" RET "c" RET);
    EXPECT_EQ(Boards[0].pathNumber, 12);
    EXPECT_EQ(valueColumn(run.screen, 3), "[P12]");
    run = runScreen(editBoardPaths, "");
    EXPECT_TRUE(screenSpanHas(run.screen, 17, 5, 6, CellAttribute::Highlight));
}

TEST_F(BoardScreensTest, OutOfRangePathNumberShowsEmpty) {
    const int16_t numbers[] = {0, 17, -1, 32767};
    for (int16_t number : numbers) {
        Boards[0].pathNumber = number;
        ScreenRun run = runScreen(editBoards, RET);
        EXPECT_EQ(valueColumn(run.screen, 3), "[]") << number;
    }
}

TEST_F(BoardScreensTest, EscapeLeadsBackOneLevelAndTheListKeepsItsCursor) {
    ScreenRun run = runScreen(editBoards, DOWN DOWN DOWN RET "1" RET "abc" RET ESC);
    EXPECT_FALSE(run.left);
    EXPECT_EQ(screenRow(run.screen, 3), "    電子掲示板を選択して下さい.");
    EXPECT_EQ(screenRow(run.screen, 8), "   4 abc");
    EXPECT_TRUE(screenSpanHas(run.screen, 8, 6, 3, CellAttribute::Highlight));

    // Item 0 leads back too; the form of the next board opens on item 0.
    run = runScreen(editBoards, RET "4" RET "0" RET DOWN RET);
    EXPECT_EQ(BoardListView.cursor, 4);
    EXPECT_EQ(BoardMenu.cursor, 0);
    EXPECT_EQ(Boards[3].flags, 0x7000);

    run = runScreen(editBoards, ESC);
    EXPECT_TRUE(run.left);
    EXPECT_EQ(BoardListView.cursor, 4);
}

}  // namespace
