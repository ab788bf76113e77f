#include "setup/menu_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "setup/board_screens.h"
#include "setup/menu_design.h"
#include "setup/setup_config.h"
#include "testing/fake_console.h"
#include "testing/screen_model.h"

namespace {

// PC-98 key codes as they stand in a key script.
const std::string Down = "\x0a";
const std::string Up = "\x0b";
const std::string Left = "\x08";
const std::string Right = "\x0c";
const std::string Enter = "\x0d";
const std::string Esc = "\x1b";

std::string repeat(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key;
    return keys;
}

void setText(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}
#define SET_TEXT(field, text) setText(field, sizeof field, text)

struct MenuScreens : testing::Test {
    std::vector<MenuEntry> menus = std::vector<MenuEntry>(MaxMenus);
    std::vector<BoardEntry> boards = std::vector<BoardEntry>(MaxBoards);
    std::string output;

    void SetUp() override {
        Menus = menus.data();
        Boards = boards.data();
        resetConvertState(Host, BoardIo, Menus, Boards);
        prepareBoardMenus();
        prepareMenuDesignMenus();
    }
    void TearDown() override {
        Menus = nullptr;
        Boards = nullptr;
    }

    // Runs `screen` on `keys`; it must end by itself with every key used.
    void run(const std::string& keys, const std::function<void()>& screen) {
        FakeConsole console(keys);
        ScopedConsoleDevice scope(console);
        screen();
        EXPECT_TRUE(console.keysUsedUp());
        output = console.output;
    }

    // Runs `screen` on `keys` until the script is used up while a screen
    // waits for a key, and returns what the operator sees then.
    ScreenModel screenAfter(const std::string& keys, const std::function<void()>& screen) {
        FakeConsole console(keys);
        ScopedConsoleDevice scope(console);
        EXPECT_THROW(screen(), BreakRequested);
        output = console.output;
        ScreenModel model;
        feedScreen(model, output);
        return model;
    }
};

// A selection menu row as seen: the item from column 5, the value from 41.
std::string menuRow(const std::string& item, const std::string& value) {
    std::string row = "    " + item;
    row.resize(40, ' ');
    return row + value;
}

// --- The entry form through the menu list: keys in, MenuEntry bytes out ---

struct EntryCase {
    const char* what;
    std::function<void(MenuEntry&)> prepare;  // the stored entry before the keys
    std::string keys;                         // typed on the form of menu 3
    std::function<void(MenuEntry&)> change;   // what the keys change
};

TEST_F(MenuScreens, EntryFormEditsTheMenuInPlace) {
    auto none = [](MenuEntry&) {};
    const EntryCase cases[] = {
        {"name keeps its case", none, "1" + Enter + "Main menu" + Enter,
         [](MenuEntry& e) { SET_TEXT(e.name, "Main menu"); }},
        {"name cancelled", [](MenuEntry& e) { SET_TEXT(e.name, "abc"); },
         "1" + Enter + "def" + Esc, none},
        {"name stops at 18 bytes", none, "1" + Enter + "ＡＢＣＤＥＦＧＨＩＪ" + Enter,
         [](MenuEntry& e) { SET_TEXT(e.name, "ＡＢＣＤＥＦＧＨＩ"); }},
        {"jump code upper-cased", none, "2" + Enter + "main" + Enter,
         [](MenuEntry& e) { SET_TEXT(e.jumpCode, "MAIN"); }},
        {"jump code cancelled is upper-cased too", [](MenuEntry& e) { SET_TEXT(e.jumpCode, "top"); },
         "2" + Enter + "xyz" + Esc, [](MenuEntry& e) { SET_TEXT(e.jumpCode, "TOP"); }},
        {"a jump code without its NUL is upper-cased inside its field only",
         [](MenuEntry& e) { std::memset(e.jumpCode, 'j', sizeof e.jumpCode); e.restriction = 0x6161; },
         "2" + Enter + Esc, [](MenuEntry& e) { std::memset(e.jumpCode, 'J', sizeof e.jumpCode); }},
        {"jump code stops at 8 bytes", none, "2" + Enter + "abcdefghij" + Enter,
         [](MenuEntry& e) { SET_TEXT(e.jumpCode, "ABCDEFGH"); }},
        {"return menu 12", none, "5" + Enter + "12" + Enter, [](MenuEntry& e) { e.returnMenu = 12; }},
        {"return menu empty stores 0", none, "5" + Enter + Enter,
         [](MenuEntry& e) { e.returnMenu = 0; }},
        {"return menu cancelled", [](MenuEntry& e) { e.returnMenu = 37; },
         "5" + Enter + "99" + Esc, none},
        {"return menu takes four digits", none, "5" + Enter + "123456" + Enter,
         [](MenuEntry& e) { e.returnMenu = 1234; }},
        {"function menu", none, "3" + Enter + Enter, [](MenuEntry& e) { e.functionCode = 1; }},
        {"function file edit", none, "3" + Enter + repeat(Down, 3) + Enter,
         [](MenuEntry& e) { e.functionCode = 4; }},
        {"function list Escape keeps the board",
         [](MenuEntry& e) { e.functionCode = 2; e.params[0] = 5; }, "3" + Enter + Esc, none},
        {"function list Escape keeps the file name",
         [](MenuEntry& e) { e.functionCode = 3; SET_TEXT(e.textParam, "README"); },
         "3" + Enter + Esc, none},
        {"function list Escape keeps the connected menus",
         [](MenuEntry& e) { e.functionCode = 1; e.params[0] = 4; e.params[15] = 200; },
         "3" + Enter + Esc, none},
        {"an unnamed function keeps the code and the parameter",
         [](MenuEntry& e) { e.functionCode = 9; SET_TEXT(e.textParam, "CHAT.LOG"); },
         "3" + Enter + repeat(Down, 11) + Enter, none},
        {"the function in force chosen again keeps its board",
         [](MenuEntry& e) { e.functionCode = 2; e.params[0] = 5; }, "3" + Enter + Down + Enter, none},
        {"the function in force chosen again keeps its connected menus",
         [](MenuEntry& e) { e.functionCode = 1; e.params[0] = 4; e.params[15] = 200; },
         "3" + Enter + Enter, none},
        {"another function clears the parameter",
         [](MenuEntry& e) { e.functionCode = 2; e.params[0] = 5; SET_TEXT(e.textParam, "STALE"); },
         "3" + Enter + repeat(Down, 2) + Enter,
         [](MenuEntry& e) { e.functionCode = 3; e.params[0] = 0; e.textParam[0] = '\0'; }},
        {"a board function chosen anew has no board",
         [](MenuEntry& e) { e.functionCode = 1; e.params[0] = 4; e.params[15] = 200; },
         "3" + Enter + Down + Enter,
         [](MenuEntry& e) { e.functionCode = 2; std::memset(e.params, 0, sizeof e.params); }},
        {"restriction from the level in force", [](MenuEntry& e) { e.restriction = 4; },
         "4" + Enter + Up + Enter, [](MenuEntry& e) { e.restriction = 3; }},
        {"restriction Escape", [](MenuEntry& e) { e.restriction = 4; }, "4" + Enter + Esc, none},
        {"restriction out of range opens on item 0", [](MenuEntry& e) { e.restriction = 9; },
         "4" + Enter + Down + Enter, [](MenuEntry& e) { e.restriction = 1; }},
        {"restriction item 0 keeps the level", [](MenuEntry& e) { e.restriction = -3; },
         "4" + Enter + Enter, none},
        {"show file upper-cased", [](MenuEntry& e) { e.functionCode = 3; },
         "6" + Enter + "readme.txt" + Enter, [](MenuEntry& e) { SET_TEXT(e.textParam, "README.TXT"); }},
        {"log file stops at 12 bytes", [](MenuEntry& e) { e.functionCode = 9; },
         "6" + Enter + "abcdefghijklmn" + Enter,
         [](MenuEntry& e) { SET_TEXT(e.textParam, "ABCDEFGHIJKL"); }},
        {"log file cancelled is upper-cased",
         [](MenuEntry& e) { e.functionCode = 9; SET_TEXT(e.textParam, "chat.log"); },
         "6" + Enter + "zz" + Esc, [](MenuEntry& e) { SET_TEXT(e.textParam, "CHAT.LOG"); }},
        {"mail destination stops at 8 bytes", [](MenuEntry& e) { e.functionCode = 7; },
         "6" + Enter + "sysop123x" + Enter, [](MenuEntry& e) { SET_TEXT(e.textParam, "SYSOP123"); }},
        {"board choice stores the board number", [](MenuEntry& e) { e.functionCode = 2; },
         "6" + Enter + repeat(Down, 2) + Enter, [](MenuEntry& e) { e.params[0] = 3; }},
        {"board choice of the last board", [](MenuEntry& e) { e.functionCode = 2; },
         "6" + Enter + repeat(Right, 5) + Enter, [](MenuEntry& e) { e.params[0] = 100; }},
        {"board list Escape keeps the board",
         [](MenuEntry& e) { e.functionCode = 2; e.params[0] = 7; }, "6" + Enter + Esc, none},
        {"no item 6 without a parameter", [](MenuEntry& e) { e.functionCode = 4; },
         "6", none},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from zeroed tables, so no byte left behind its
        // NUL by an earlier case counts.
        std::memset(menus.data(), 0, menus.size() * sizeof(MenuEntry));
        SetUp();
        c.prepare(Menus[2]);
        MenuEntry expected = Menus[2];
        c.change(expected);
        // Menu 3 from the list, the keys, then out of the form and the list.
        run(repeat(Down, 2) + Enter + c.keys + Esc + Esc, editMenus);
        EXPECT_EQ(0, std::memcmp(&expected, &Menus[2], sizeof expected));
        EXPECT_EQ(2, MenuListView.cursor);
        for (int i = 0; i < MaxMenus; ++i) {
            if (i != 2) {
                EXPECT_EQ(0, std::memcmp(&menus[i], &menus[0], sizeof(MenuEntry))) << i;
            }
        }
    }
}

// --- What the operator sees ---

TEST_F(MenuScreens, FreshMenuShowsItsDefaults) {
    ScreenModel screen = screenAfter("", [] { editMenuEntry(0); });
    EXPECT_EQ("    メニュー設計", screenRow(screen, 3));
    EXPECT_EQ(menuRow("[  １] メニュー名", "[未定義]"), screenRow(screen, 6));
    EXPECT_TRUE(screenSpanHas(screen, 6, 42, 6, CellAttribute::Red));
    EXPECT_EQ("[]", screenText(screen, 7, 41, 2));
    EXPECT_EQ("[未使用]", screenText(screen, 8, 41, 8));
    EXPECT_EQ("[制限なし]", screenText(screen, 9, 41, 10));
    EXPECT_EQ(menuRow("[  ５] 戻り先メニュー番号", "[0001]"), screenRow(screen, 10));
    EXPECT_EQ("", screenRow(screen, 11));  // no item 6
    EXPECT_EQ("    選択番号[  ０]", screenRow(screen, 13));
    EXPECT_NE(std::string::npos, output.find("\x1b[6;41H[\x1b[31m未定義\x1b[0m]"));
}

TEST_F(MenuScreens, FormSwitchesWithTheFunctionAtOnce) {
    // Function "メニュー", then "ファイル編集" from the menu form.
    ScreenModel screen =
        screenAfter("3" + Enter + Enter + "3" + Enter + repeat(Down, 3) + Enter,
                    [] { editMenuEntry(0); });
    EXPECT_NE(std::string::npos, output.find("[  ６] 接続メニュー"));
    EXPECT_EQ("", screenRow(screen, 11));
    EXPECT_EQ("[ファイル編集]", screenText(screen, 8, 41, 14));
    // The plain form kept its cursor on "機能" from the first choice.
    EXPECT_TRUE(screenSpanHas(screen, 8, 5, 6, CellAttribute::Highlight));
    EXPECT_EQ(3, EntryFormMenu.cursor);
    EXPECT_EQ(4, Menus[0].functionCode);
}

TEST_F(MenuScreens, ItemSixNamesTheParameterOfEachForm) {
    const struct {
        int16_t code;
        const char* item;
    } forms[] = {{1, "[  ６] 接続メニュー"},   {2, "[  ６] 利用電子掲示板"},
                 {3, "[  ６] 表示ファイル名"}, {7, "[  ６] 送信先ID"},
                 {9, "[  ６] 記録ファイル名"}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.code);
        Menus[0].functionCode = form.code;
        ScreenModel screen = screenAfter("", [] { editMenuEntry(0); });
        EXPECT_EQ(form.item, screenText(screen, 11, 5, static_cast<int>(std::strlen(form.item))));
        EXPECT_EQ("    選択番号[  ０]", screenRow(screen, 14));
    }
}

TEST_F(MenuScreens, ValueColumnShowsStoredValues) {
    const struct {
        const char* what;
        std::function<void(MenuEntry&)> prepare;
        int row;
        const char* shown;
    } cases[] = {
        {"return 12", [](MenuEntry& e) { e.returnMenu = 12; }, 10, "[0012]"},
        {"return 0", [](MenuEntry& e) { e.returnMenu = 0; }, 10, "[0000]"},
        {"return negative", [](MenuEntry& e) { e.returnMenu = -32768; }, 10, "[-32768]"},
        {"jump code", [](MenuEntry& e) { SET_TEXT(e.jumpCode, "MAIN"); }, 7, "[MAIN]"},
        {"name", [](MenuEntry& e) { SET_TEXT(e.name, "Top menu"); }, 6, "[Top menu]"},
        {"function 48", [](MenuEntry& e) { e.functionCode = 48; }, 8, "[ 会員登録]"},
        {"function 49", [](MenuEntry& e) { e.functionCode = 49; }, 8, "[]"},
        {"function -1", [](MenuEntry& e) { e.functionCode = -1; }, 8, "[]"},
        {"function 12 unnamed", [](MenuEntry& e) { e.functionCode = 12; }, 8, "[]"},
        {"restriction 6", [](MenuEntry& e) { e.restriction = 6; }, 9, "[シスオペ/ゲストのみ]"},
        {"restriction 0", [](MenuEntry& e) { e.restriction = 0; }, 9, "[]"},
        {"restriction 7", [](MenuEntry& e) { e.restriction = 7; }, 9, "[]"},
        {"no board", [](MenuEntry& e) { e.functionCode = 2; }, 11, "[未設定]"},
        {"board 3", [](MenuEntry& e) { e.functionCode = 2; e.params[0] = 3; }, 11,
         "[0003:Third board]"},
        {"board 4 unnamed", [](MenuEntry& e) { e.functionCode = 2; e.params[0] = 4; }, 11,
         "[0004:]"},
        {"board 150", [](MenuEntry& e) { e.functionCode = 2; e.params[0] = 150; }, 11,
         "[0150:]"},
        {"mail destination", [](MenuEntry& e) { e.functionCode = 7; SET_TEXT(e.textParam, "SYSOP"); },
         11, "[SYSOP]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetConvertState(Host, BoardIo, Menus, Boards);
        SET_TEXT(Boards[2].name, "Third board");
        c.prepare(Menus[0]);
        ScreenModel screen = screenAfter("", [] { editMenuEntry(0); });
        EXPECT_EQ(c.shown, screenText(screen, c.row, 41, static_cast<int>(std::strlen(c.shown))));
        EXPECT_EQ(' ', screen.cells[c.row - 1][40 + std::strlen(c.shown)].byte);
    }
}

TEST_F(MenuScreens, ReturnMenuShownAfterTheEdit) {
    ScreenModel screen = screenAfter("5" + Enter + "12" + Enter, [] { editMenuEntry(0); });
    EXPECT_EQ("[0012]", screenText(screen, 10, 41, 6));
    screen = screenAfter("5" + Enter + Enter, [] { editMenuEntry(0); });
    EXPECT_EQ("[0000]", screenText(screen, 10, 41, 6));
    EXPECT_EQ(0, Menus[0].returnMenu);
}

TEST_F(MenuScreens, FunctionListEscapeShowsTheBoardStillSet) {
    SET_TEXT(Boards[4].name, "Fifth");
    Menus[0].functionCode = 2;
    Menus[0].params[0] = 5;
    ScreenModel screen = screenAfter("3" + Enter + Esc, [] { editMenuEntry(0); });
    EXPECT_EQ("[0005:Fifth]", screenText(screen, 11, 41, 12));
    screen = screenAfter("3" + Enter + repeat(Down, 3) + Enter + "3" + Enter + repeat(Up, 2) + Enter,
                         [] { editMenuEntry(0); });
    EXPECT_EQ("[未設定]", screenText(screen, 11, 41, 8));
}

TEST_F(MenuScreens, FunctionListDoesNotOpenOnTheFunctionInForce) {
    Menus[0].functionCode = 9;
    ScreenModel screen = screenAfter("3" + Enter, [] { editMenuEntry(0); });
    EXPECT_EQ("    機能を選択して下さい.", screenRow(screen, 3));
    EXPECT_EQ("Num. ----<機能>" + std::string(64, '-'), screenRow(screen, 4));
    EXPECT_EQ("   1 メニュー", screenRow(screen, 5));
    EXPECT_TRUE(screenSpanHas(screen, 5, 6, 8, CellAttribute::Highlight));
    EXPECT_EQ("  12 ----<未定義>----", screenRow(screen, 16));
}

TEST_F(MenuScreens, RestrictionMenuOpensOnTheLevelInForce) {
    const struct {
        int16_t restriction;
        int highlightedRow;
    } cases[] = {{5, 10}, {1, 6}, {6, 11}, {0, 5}, {7, 5}, {-1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restriction);
        Menus[0].restriction = c.restriction;
        ScreenModel screen = screenAfter("4" + Enter, [] { editMenuEntry(0); });
        EXPECT_EQ("    ユーザーレベル設定", screenRow(screen, 3));
        EXPECT_EQ("    [  ６] シスオペ/ゲストのみ", screenRow(screen, 11));
        for (int row = 5; row <= 11; ++row) {
            EXPECT_EQ(row == c.highlightedRow,
                      screenSpanHas(screen, row, 5, 6, CellAttribute::Highlight))
                << row;
        }
    }
}

TEST_F(MenuScreens, MenuListKeepsItsCursorOnTheMenuEdited) {
    ScreenModel screen =
        screenAfter(repeat(Down, 2) + Enter + "1" + Enter + "Top" + Enter + Esc, editMenus);
    EXPECT_EQ("    設定するメニューを選択して下さい.", screenRow(screen, 3));
    EXPECT_EQ("Num. ----<メニュー名>" + std::string(58, '-'), screenRow(screen, 4));
    EXPECT_EQ("   2 ----<未定義>----", screenRow(screen, 6));
    EXPECT_EQ("   3 Top", screenRow(screen, 7));
    EXPECT_TRUE(screenSpanHas(screen, 7, 6, 3, CellAttribute::Highlight));
}

// --- 接続メニュー設定 ---

TEST_F(MenuScreens, ConnectedMenuSlotTexts) {
    SET_TEXT(Menus[4].name, "Five");
    MenuEntry& entry = Menus[0];
    entry.functionCode = 1;
    entry.params[1] = 5;
    entry.params[2] = 7;
    entry.params[15] = 255;
    ScreenModel screen = screenAfter("", [&] { editConnectedMenus(entry); });
    EXPECT_EQ("    接続メニュー設定", screenRow(screen, 3));
    EXPECT_EQ(menuRow("[  １] 接続メニュー1", "[0001:未定義]"), screenRow(screen, 6));
    EXPECT_TRUE(screenSpanHas(screen, 6, 47, 6, CellAttribute::Red));
    EXPECT_EQ(menuRow("[  ２] 接続メニュー2", "[0005:Five]"), screenRow(screen, 7));
    EXPECT_EQ("[0007:未定義]", screenText(screen, 8, 41, 13));
    EXPECT_EQ(menuRow("[　Ｇ] 接続メニュー16", "[0255:未定義]"), screenRow(screen, 21));
    EXPECT_EQ("    選択番号[  ０]", screenRow(screen, 24));
    EXPECT_NE(std::string::npos, output.find("[0001:\x1b[31m未定義\x1b[0m]"));
}

TEST_F(MenuScreens, ConnectedMenusSetClearAndKeepSlots) {
    SET_TEXT(Menus[0].name, "Top");
    MenuEntry& entry = Menus[9];
    entry.functionCode = 1;
    entry.params[1] = 8;
    entry.params[2] = 9;
    run("1" + Enter + repeat(Down, 4) + Enter      // slot 1: menu 5
            + "2" + Enter + Left + Enter           // slot 2: line 1 clears it
            + "3" + Enter + Down + Esc             // slot 3: Escape keeps it
            + "4" + Enter + Right + Enter          // slot 4: menu 22 (cursor was on line 2)
            + Esc,
        [&] { editConnectedMenus(entry); });
    const uint8_t expected[MenuParamCount] = {5, 0, 9, 22};
    EXPECT_EQ(0, std::memcmp(expected, entry.params, sizeof expected));
    // One cursor for both uses of the list; title and line 1 are restored.
    EXPECT_EQ(21, MenuListView.cursor);
    EXPECT_EQ(MenuListTitle, std::string(MenuListView.title));
    EXPECT_EQ(Menus[0].name, MenuNameItems[0]);
    MenuListView.cursor = MenuListView.top = 0;
    ScreenModel screen = screenAfter("", editMenus);
    EXPECT_EQ("    設定するメニューを選択して下さい.", screenRow(screen, 3));
    EXPECT_EQ("   1 Top", screenRow(screen, 5));
}

TEST_F(MenuScreens, ConnectedMenuListIsBorrowedWhileChoosing) {
    Menus[0].functionCode = 1;
    ScreenModel screen = screenAfter("1" + Enter, [] { editConnectedMenus(Menus[0]); });
    EXPECT_EQ("    接続するメニューを選んで下さい.", screenRow(screen, 3));
    EXPECT_EQ("   1 設定解除", screenRow(screen, 5));
    EXPECT_TRUE(screenSpanHas(screen, 5, 6, 8, CellAttribute::Highlight));
    // The break that ended the run still gave the list back.
    EXPECT_EQ(MenuListTitle, std::string(MenuListView.title));
    EXPECT_EQ(Menus[0].name, MenuNameItems[0]);
}

TEST_F(MenuScreens, ConnectedMenuThroughTheEntryForm) {
    SET_TEXT(Menus[39].name, "Forty");
    run(Enter + "3" + Enter + Enter                       // menu 1 gets function "メニュー"
            + "6" + Enter + "1" + Enter + Right + Right + Up + Enter + Esc  // menu 40
            + Esc + Esc,
        editMenus);
    EXPECT_EQ(1, Menus[0].functionCode);
    EXPECT_EQ(40, Menus[0].params[0]);
    // The list of menus opens on menu 40.
    EXPECT_EQ(39, MenuListView.cursor);
    EXPECT_NE(std::string::npos, output.find("[0040:Forty]"));
}

TEST_F(MenuScreens, MenuAbove255IsRefused) {
    MenuEntry& entry = Menus[0];
    entry.functionCode = 1;
    entry.params[0] = 9;
    const std::string toMenu256 = repeat(Right, 12) + repeat(Down, 15);  // index 255
    ScreenModel screen = screenAfter("1" + Enter + toMenu256 + Enter, [&] { editConnectedMenus(entry); });
    EXPECT_EQ(9, entry.params[0]);
    EXPECT_EQ("[0009:未定義]", screenText(screen, 6, 41, 13));
    EXPECT_EQ("    接続できるメニューは255番までです.", screenRow(screen, 25));
    EXPECT_TRUE(screenSpanHas(screen, 25, 5, 34, CellAttribute::Red));
    EXPECT_EQ("    選択番号[  １]", screenRow(screen, 24));
    EXPECT_EQ(255, MenuListView.cursor);

    // Menu 255 fits; the next redraw takes the note away.
    MenuListView.cursor = MenuListView.top = 0;
    screen = screenAfter("1" + Enter + toMenu256 + Enter + "1" + Enter + Up + Enter,
                         [&] { editConnectedMenus(entry); });
    EXPECT_EQ(255, entry.params[0]);
    EXPECT_EQ("[0255:未定義]", screenText(screen, 6, 41, 13));
    EXPECT_EQ("", screenRow(screen, 25));
}

TEST_F(MenuScreens, NamesWithoutTerminatorStayInTheirFields) {
    // A text that fills its field whole is shown up to the field's end,
    // never with the next field's bytes.
    std::memset(Menus[4].name, 'A', sizeof Menus[4].name);
    SET_TEXT(Menus[4].jumpCode, "ZZ");
    std::memset(Boards[2].name, 'B', sizeof Boards[2].name);
    SET_TEXT(Boards[2].fileName, "FILE");
    Menus[0].functionCode = 1;
    Menus[0].params[0] = 5;
    ScreenModel screen = screenAfter("", [] { editConnectedMenus(Menus[0]); });
    EXPECT_EQ("[0005:" + std::string(20, 'A') + "]", screenText(screen, 6, 41, 27));
    Menus[0].functionCode = 2;
    Menus[0].params[0] = 3;
    // "0003:" and 40 bytes pass column 80: cut, with the mark, inside the row.
    screen = screenAfter("", [] { editMenuEntry(0); });
    EXPECT_EQ("[0003:" + std::string(32, 'B') + ">]", screenText(screen, 11, 41, 40));
    EXPECT_EQ("", screenRow(screen, 12));
}

// Damaged files: random bytes in every menu and board, text fields without
// their NUL included, as loaded. Every form and the slot screen are drawn;
// run under the sanitizers this shows that no screen leaves a table or
// field, and the screen model that no field byte reaches the console as a
// control code or sequence.
TEST_F(MenuScreens, RandomTablesStayInBounds) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(seed);
        auto* menuBytes = reinterpret_cast<unsigned char*>(menus.data());
        for (size_t i = 0; i < menus.size() * sizeof(MenuEntry); ++i) menuBytes[i] = random() & 0xFF;
        auto* boardBytes = reinterpret_cast<unsigned char*>(boards.data());
        for (size_t i = 0; i < boards.size() * sizeof(BoardEntry); ++i) boardBytes[i] = random() & 0xFF;
        // A few menus get each function that takes a parameter.
        const int16_t codes[] = {1, 2, 3, 7, 9};
        for (int i = 0; i < 50; ++i) Menus[i].functionCode = codes[i % 5];
        for (int16_t index = 0; index < MaxMenus; ++index) {
            // The plain form ignores "6" and leaves on Return; the others
            // wait in their parameter's screen when the script ends.
            FakeConsole console("4" + Enter + Esc + "6" + Enter);
            ScopedConsoleDevice scope(console);
            try {
                editMenuEntry(index);
            } catch (const BreakRequested&) {
            }
            EXPECT_TRUE(console.keysUsedUp());
            ScreenModel screen;
            feedScreen(screen, console.output);
        }
    }
}

}  // namespace
