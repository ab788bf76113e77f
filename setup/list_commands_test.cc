// The keys that reorganise the menu and board lists, as the operator meets
// them: the questions, the notes, the cursor, the records afterwards; and
// the lists that only choose, where the keys do nothing.
#include "setup/list_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "setup/run_test_fixture.h"

namespace {

std::string downs(int count) { return std::string(static_cast<size_t>(count), '\n'); }

struct ListCommands : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        putMenu(1, "top", 1, 1, {2, 3});
        putMenu(2, "board", 2, 1, {1});
        putMenu(3, "news", 0, 2);
        putBoard(1, "zz board", "ZZ");
    }
    const MenuEntry& menu(int number) const { return Menus[number - 1]; }
};

TEST_F(ListCommands, DeleteAsksNamingTheReferencesThenClearsThem) {
    ScreenModel question = run("2\r" + downs(1) + "d");
    EXPECT_EQ(screenRow(question, 3), "    MENU2 [board] を削除すると 2 か所の参照が外れます. 削除しますか？");
    EXPECT_EQ(screenAttribute(question, 3, 5), CellAttribute::Normal);  // as the save question
    EXPECT_EQ(screenRow(question, 5), "    [  ０] いいえ");
    EXPECT_EQ(screenRow(question, 9), "    選択番号[  ０]");
    EXPECT_EQ(screenRow(question, 11), "      MENU1 [top] の接続メニュー1 は空き (0) になります");
    EXPECT_EQ(screenRow(question, 12), "      MENU3 [news] の戻り先メニュー番号 は 1 になります");

    // Escape is "いいえ": nothing changes, the list comes back on menu 2.
    ScreenModel kept = run("2\r" + downs(1) + "d\x1b");
    EXPECT_EQ(screenRow(kept, 3), "    設定するメニューを選択して下さい.");
    EXPECT_EQ(screenAttribute(kept, 6, 6), CellAttribute::Highlight);
    EXPECT_STREQ(menu(2).name, "board");

    // "はい": menu 3 becomes 2, the references to the old 2 are cleared.
    ScreenModel done = run("2\r" + downs(1) + "d1\r");
    EXPECT_EQ(screenRow(done, 6), "   2 news");
    EXPECT_EQ(screenAttribute(done, 6, 6), CellAttribute::Highlight);
    EXPECT_EQ(screenRow(done, 25), "    削除しました. 下の項目が1つずつ上がりました.");
    EXPECT_STREQ(menu(2).name, "news");
    EXPECT_EQ(menu(2).returnMenu, 1);
    EXPECT_EQ(menu(1).params[0], 0);
    EXPECT_EQ(menu(1).params[1], 2);
}

TEST_F(ListCommands, RefusalsAreNotesThatTheNextKeyTakesAway) {
    struct Case {
        std::string keys;
        const char* note;
    };
    const Case cases[] = {
        {"2\ri", "    MENU1 は最初のメニューなので, 削除・切り取り・挿入はできません."},
        {"2\rx", "    MENU1 は最初のメニューなので, 削除・切り取り・挿入はできません."},
        {"2\rd", "    MENU1 は最初のメニューなので, 削除・切り取り・挿入はできません."},
        {"2\r\nc", "    MENU2 [board] をコピーしました(貼り付ける先で v)."},
        {"2\r" + downs(5) + "c", "    MENU6 は空です."},
        {"2\rv", "    先に c でコピーするか x で切り取って下さい."},
    };
    for (const Case& c : cases) {
        ScreenModel screen = run(c.keys);
        EXPECT_EQ(screenRow(screen, 25), c.note) << c.keys;
        EXPECT_EQ(screenRow(run(c.keys + "\n"), 25), "") << c.keys;
    }
    // The last menu in use: an insert would push it off the table.
    putMenu(MaxMenus, "last", 0, 1);
    EXPECT_EQ(screenRow(run("2\r\ni"), 25), "    MENU500 [last] が空いていないので挿入できません.");
    // A connection that would pass 255.
    putMenu(255, "edge", 0, 1);
    records.menus[0].params[2] = 255;
    records.menus[MaxMenus - 1].name[0] = '\0';
    EXPECT_EQ(screenRow(run("2\r\ni"), 25),
              "    MENU1 [top] の接続メニュー3 が 256 番になります(255番まで).");
}

TEST_F(ListCommands, CutAndPasteMovesTheMenuWithItsReferences) {
    ScreenModel screen = run("2\r" + downs(1) + "x" + downs(28) + "v");
    EXPECT_EQ(screenRow(screen, 25), "    MENU30 [board] に移しました. 参照も移りました.");
    EXPECT_EQ(menu(2).name[0], '\0');
    EXPECT_STREQ(menu(30).name, "board");
    EXPECT_EQ(menu(1).params[0], 30);
    // The board it uses stays.
    EXPECT_EQ(menu(30).params[0], 1);
}

TEST_F(ListCommands, PasteOverANamedEntryAsksOnce) {
    ScreenModel question = run("2\r" + downs(2) + "c" + "\x0b" + "v");
    EXPECT_EQ(screenRow(question, 3),
              "    MENU2 [board] に上書きすると 2 か所の参照が外れます. 上書きしますか？");
    run("2\r" + downs(2) + "c" + "\x0b" + "v1\r");
    EXPECT_STREQ(menu(2).name, "news");
    EXPECT_EQ(menu(2).returnMenu, 1);  // its own reference to the old 2 went with it
    EXPECT_EQ(menu(1).params[0], 0);
    EXPECT_STREQ(menu(3).name, "news");
}

TEST_F(ListCommands, ReferencesListOpensTheFormOnTheField) {
    ScreenModel list = run("2\r" + downs(1) + "r");
    EXPECT_EQ(screenRow(list, 3), "    MENU2 [board] を指している項目: 2 件");
    EXPECT_EQ(screenRow(list, 5), "   1 MENU1 [top] の接続メニュー1");
    EXPECT_EQ(screenRow(list, 6), "   2 MENU3 [news] の戻り先メニュー番号");
    EXPECT_EQ(screenRow(list, 7), "");
    ScreenModel form = run("2\r" + downs(1) + "r\n\r");
    EXPECT_EQ(screenRow(form, 3), "    メニュー設計");
    EXPECT_EQ(screenRow(form, 6), "    [  １] メニュー名                   [news]");
    EXPECT_EQ(screenRow(form, 13), "    選択番号[  ５]");
    // Escape goes back to the references, and from there to the list.
    EXPECT_EQ(screenRow(run("2\r" + downs(1) + "r\n\r\x1b"), 3), "    MENU2 [board] を指している項目: 2 件");
    EXPECT_EQ(screenRow(run("2\r" + downs(1) + "r\n\r\x1b\x1b"), 3), "    設定するメニューを選択して下さい.");
    EXPECT_EQ(screenRow(run("2\r" + downs(3) + "r"), 25), "    MENU4 を指している項目はありません.");
}

TEST_F(ListCommands, BoardListMovesABoardAndTheFunctionThatUsesIt) {
    ScreenModel screen = run("3\rx\nv");
    EXPECT_EQ(screenRow(screen, 6), "   2 zz board");
    EXPECT_STREQ(Boards[1].fileName, "ZZ");
    EXPECT_EQ(Boards[0].name[0], '\0');
    EXPECT_EQ(menu(2).params[0], 2);
    EXPECT_EQ(screenRow(run("3\r\nc"), 25), "    BBS2 は空です.");
}

TEST_F(ListCommands, ListsThatOnlyChooseTakeNoneOfTheKeys) {
    // The menu list choosing a connected menu, the board list choosing a
    // function's board.
    for (const std::string& keys : {std::string("2\r\r6\r\r"), std::string("2\r\n\r6\r")}) {
        ScreenModel before = run(keys);
        for (const char* key : {"d", "x", "i", "r", "c", "v"}) {
            ScreenModel after = run(keys + key);
            EXPECT_EQ(screenDump(after), screenDump(before)) << keys << key;
        }
    }
    EXPECT_STREQ(menu(2).name, "board");
}

}  // namespace
