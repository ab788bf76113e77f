// Every item of every screen has its help: the table covers each screen's
// items in their order, a walk through the real screens finds a page for
// each item it meets, and the README's tables are the ones the table makes.
#include "setup/field_help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "setup/help_tables.h"
#include "setup/menu_screens.h"
#include "setup/run_test_fixture.h"
#include "text/text_converter.h"

namespace {

struct FieldHelpTable : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        Menus = records.menus;
        Boards = records.boards;
        prepareMenus();
    }
    void TearDown() override {
        Menus = nullptr;
        Boards = nullptr;
    }
};

// The items a menu was filled with (screens lower `count` at times).
int16_t filledItems(const SelectionMenu& menu) {
    int16_t count = 0;
    while (count < MaxMenuItems && menu.items[count] != nullptr) ++count;
    return count;
}

TEST_F(FieldHelpTable, EveryItemOfEveryScreenHasItsRowInOrder) {
    for (size_t s = 0; s < HelpedScreenCount; ++s) {
        const HelpedScreen& screen = HelpedScreens[s];
        SCOPED_TRACE(screen.help.screen);
        ASSERT_TRUE((screen.menu != nullptr) != (screen.list != nullptr));
        // Attached where the widget looks for it.
        EXPECT_EQ(screen.menu != nullptr ? screen.menu->help : screen.list->help, &screen.help);
        int covered = 0;
        for (int16_t r = 0; r < screen.help.rowCount; ++r) {
            const FieldHelp& row = screen.help.rows[r];
            ASSERT_GT(row.items, 0);
            ASSERT_NE(row.purpose, nullptr);
            EXPECT_NE(row.purpose[0], '\0');
            ASSERT_NE(row.field, nullptr);
            if (row.item != nullptr && covered < EveryEntry) {
                const char* shown = screen.menu != nullptr ? screen.menu->items[covered] : screen.list->items[covered];
                ASSERT_NE(shown, nullptr) << "row " << r << " stands past the items";
                EXPECT_STREQ(row.item, shown) << "row " << r;
            }
            covered = row.items == EveryEntry ? EveryEntry : covered + row.items;
            // Every page fits the screen.
            for (int16_t item = 0; item < row.items && item < 3; ++item)
                EXPECT_LE(helpPageLines(screen.help, static_cast<int16_t>(covered - row.items + item), "x").size(),
                          static_cast<size_t>(HelpPageRows) + 2)
                    << "row " << r;
        }
        if (screen.menu != nullptr) {
            EXPECT_EQ(covered, filledItems(*screen.menu));
        } else if (screen.list->itemSize == 0 && screen.list->count > 1) {
            // A list of the program's own texts (the functions) is explained entry by entry.
            EXPECT_EQ(covered, screen.list->count);
        } else {
            EXPECT_EQ(covered, EveryEntry);
        }
    }
}

// Where each screen is, from the main menu, in the configuration of
// WalkThroughTheScreens.
struct Walk {
    const char* screen;
    std::string keys;
    int entries;  // of a list: how many to look at (0: every one)
};

const Walk Walks[] = {
    {"メインメニュー", "", 0},
    {"終了", "\x1b", 0},
    {"保存", "\x1b" "1\r", 0},
    {"確認", "2\r\nd", 0},
    {"検索結果", "/zz\r", 0},
    {"ホスト環境設定", "1\r", 0},
    {"パス設定", "1\r1\r", 0},
    {"電子掲示板用パス設定", "1\r1\r1\r", 0},
    {"回線設定", "1\r2\r", 0},
    {"チャンネル設定", "1\r2\r2\r", 0},
    {"ボーレート設定", "1\r2\r2\r1\r", 0},
    {"モデム初期化コマンド", "1\r3\r", 0},
    {"拡張ボードRSA-98設定", "1\r4\r", 0},
    {"割り込み番号", "1\r4\r1\r", 0},
    {"ベースI/Oアドレス", "1\r4\r2\r", 0},
    {"メニュー一覧", "2\r", 3},
    {"参照の一覧", "2\rr", 3},
    {"メニュー設計", "2\r\n\n\n\n\n\r", 0},
    {"メニュー設計 (メニュー)", "2\r\r", 0},
    {"メニュー設計 (電子掲示板)", "2\r\n\r", 0},
    {"メニュー設計 (ファイル表示)", "2\r\n\n\r", 0},
    {"メニュー設計 (メール送信(特定ID宛))", "2\r\n\n\n\r", 0},
    {"メニュー設計 (時差チャット)", "2\r\n\n\n\n\r", 0},
    {"機能一覧", "2\r\r3\r", 0},
    {"ユーザーレベル設定", "2\r\r4\r", 0},
    {"接続メニュー設定", "2\r\r6\r", 0},
    {"電子掲示板一覧", "3\r", 3},
    {"電子掲示板設定", "3\r\r", 0},
};

struct FieldHelpWalk : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        putMenu(1, "top", 1, 1, {2, 3, 4, 5, 6});
        putMenu(2, "board", 2, 1, {1});
        putMenu(3, "show", 3, 1, {}, "A.TXT");
        putMenu(4, "mail", 7, 1, {}, "SYSOP");
        putMenu(5, "chat", 9, 1, {}, "CHAT.LOG");
        putMenu(6, "plain", 39, 1);
        putBoard(1, "zz board", "ZZ");
    }
};

// A title as the screen shows it: its attribute sequences left out.
std::string withoutAttributes(const char* text) {
    std::string plain;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at == '\x1b') {
            while (*at != '\0' && *at != 'm') ++at;
            if (*at == '\0') break;
            continue;
        }
        plain += *at;
    }
    return plain;
}

const HelpedScreen& helpedScreen(const std::string& name) {
    for (size_t s = 0; s < HelpedScreenCount; ++s)
        if (name == HelpedScreens[s].help.screen) return HelpedScreens[s];
    ADD_FAILURE() << "no screen " << name;
    return HelpedScreens[0];
}

TEST_F(FieldHelpWalk, WalkThroughTheScreensFindsAPageForEveryItem) {
    std::set<std::string> walked;
    for (const Walk& walk : Walks) {
        SCOPED_TRACE(walk.screen);
        walked.insert(walk.screen);
        const HelpedScreen& screen = helpedScreen(walk.screen);
        ScreenModel there = run(walk.keys);
        int count = screen.menu != nullptr ? screen.menu->count : screen.list->count;
        if (screen.list != nullptr && walk.entries > 0 && walk.entries < count) count = walk.entries;
        // The screen is the one that the walk meant.
        std::string title = withoutAttributes(screen.menu != nullptr ? screen.menu->title : screen.list->title);
        if (screenRow(there, 3) != "    " + title) {
            ADD_FAILURE() << "not on the screen\n" << screenDump(there);
            continue;
        }
        for (int item = 0; item < count; ++item) {
            // A menu's label key, a list's line keys (a menu may open
            // elsewhere than on item 0).
            std::string to = screen.menu != nullptr
                                 ? std::string(1, static_cast<char>(item < 10 ? '0' + item : 'a' + item - 10))
                                 : std::string(static_cast<size_t>(item), '\n');
            ScreenModel page = run(walk.keys + to + "?");
            std::string heading = std::string("    説明: ") + walk.screen + " / ";
            if (screen.menu != nullptr) {
                EXPECT_EQ(screenRow(page, 3), heading + screen.menu->items[item]) << screenDump(page);
            } else {
                EXPECT_TRUE(screenRow(page, 3).starts_with(heading + std::to_string(item + 1) + " "))
                    << screenDump(page);
            }
            EXPECT_TRUE(screenRow(page, 5).starts_with("    内容")) << "item " << item << "\n" << screenDump(page);
        }
        // Escape on the page gives the screen back as it was.
        ScreenModel back = run(walk.keys + "?\x1b");
        EXPECT_EQ(screenDump(back), screenDump(there));
    }
    for (size_t s = 0; s < HelpedScreenCount; ++s)
        EXPECT_TRUE(walked.count(HelpedScreens[s].help.screen)) << "no walk to " << HelpedScreens[s].help.screen;
}

// On a terminal the exit dialogue lists the changes below its items; a
// help page gives them back with it.
TEST_F(FieldHelpWalk, TheExitDialogueHasItsChangesAgainAfterAHelpPage) {
    const std::string toDialogue = "3\r\r1\rX\r\x1b\x1b\x1b";
    FakeConsole first(toDialogue);
    first.actAsTerminal();
    ScreenModel dialogue = run(first);
    ASSERT_EQ(screenRow(dialogue, 12), "    変更 1 件 (読み込んだ時 → 今):") << screenDump(dialogue);
    FakeConsole again(toDialogue + "\n?\x1b");
    again.actAsTerminal();
    ScreenModel back = run(again);
    EXPECT_EQ(screenRow(back, 12), screenRow(dialogue, 12));
    EXPECT_EQ(screenRow(back, 13), screenRow(dialogue, 13));
    EXPECT_EQ(screenRow(back, 10), "    選択番号[  １]");
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* TablesBegin = "<!-- help tables: begin -->\n";
constexpr const char* TablesEnd = "<!-- help tables: end -->\n";

// The README holds the tables that the help table makes, in UTF-8. With
// ORBIT_UPDATE_README set, the test writes them there instead.
TEST_F(FieldHelpTable, ReadmeTablesAreMadeFromTheHelpTable) {
    TextConverter toUtf8;
    ASSERT_EQ(openConverter(toUtf8, "UTF-8", "CP932"), 0);
    std::string cp932 = helpTablesMarkdown();
    std::string made;
    ASSERT_TRUE(convertText(toUtf8, cp932.data(), cp932.size(), made, MissingCharacter::Refuse));
    closeConverter(toUtf8);

    const std::string path = std::string(ORBIT_SOURCE_DIR) + "/README.md";
    std::string readme = readFile(path);
    size_t begin = readme.find(TablesBegin);
    size_t end = readme.find(TablesEnd);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    begin += std::char_traits<char>::length(TablesBegin);
    std::string written = readme.substr(begin, end - begin);
    if (std::getenv("ORBIT_UPDATE_README") != nullptr && written != made) {
        readme.replace(begin, end - begin, made);
        std::ofstream(path, std::ios::binary) << readme;
        written = made;
    }
    EXPECT_EQ(written, made) << "the README's help tables differ from setup's; ORBIT_UPDATE_README=1 "
                                "build/setup_tests --gtest_filter='*ReadmeTables*' writes them";
}

}  // namespace
