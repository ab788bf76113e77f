// Seeing what this run changed: the marks of changed values in menus and
// lists and the list of changes in the exit dialogue (a terminal's screen
// only), and "u", which takes a value or an entry back to what was loaded
// (both faces).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "setup/driver.h"
#include "setup/setup_config.h"
#include "store/config_file.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"
#include "testing/screen_model.h"

namespace {

struct Session {
    std::string output;
    ScreenModel screen;
    bool unsaved = false;  // the configuration differs from what was loaded
};

struct Changes : testing::Test {
    FakeDos dos;
    ScopedDosServices dosScope{dos};

    void SetUp() override {
        Host = HostConfig{};
        BoardIo = BoardIoConfig{};
    }
    void TearDown() override {
        if (Menus != nullptr) freeMemory(Menus);
        if (Boards != nullptr) freeMemory(Boards);
        Menus = nullptr;
        Boards = nullptr;
    }
    // A whole setup run on `keys`, broken off where they end.
    Session run(const std::string& keys, bool terminal) {
        FakeConsole console(keys);
        if (terminal) console.actAsTerminal();
        {
            ScopedConsoleDevice scope(console);
            try {
                runSetup();
            } catch (const BreakRequested&) {
            }
        }
        EXPECT_TRUE(console.keysUsedUp());
        Session result;
        result.unsaved = hasUnsavedChanges();
        result.output = console.output;
        result.screen.terminalFace = terminal;
        feedScreen(result.screen, result.output);
        TearDown();
        SetUp();
        return result;
    }
};

// Keys from the main menu.
const std::string Board1Form = "3\r\r";               // boards, board 1
const std::string ToggleRead = "4\r";                 // in the board form
const std::string NameMenu3 = "2\r\n\n\r1\rX\r";       // menus, menu 3, its name typed
const std::string Back = "\x1b";

// The value column of menu item `item`: from column 41 of its row.
std::string valueColumnText(const ScreenModel& screen, int item) {
    std::string row = screenRow(screen, item + 5);
    return row.size() > 40 ? row.substr(40) : std::string();
}

TEST_F(Changes, AChangedValueIsMarkedOnATerminalOnly) {
    Session form = run(Board1Form + ToggleRead, true);
    EXPECT_EQ(screenRow(form.screen, 9), "    [  ４] 読み出し                     [不可能]");
    EXPECT_TRUE(screenUnderlined(form.screen, 9, 42));
    EXPECT_FALSE(screenUnderlined(form.screen, 10, 42));  // 書き込み, as loaded
    EXPECT_FALSE(screenUnderlined(form.screen, 6, 42));

    // Toggled back, the value is as loaded again: no mark.
    Session back = run(Board1Form + ToggleRead + ToggleRead, true);
    EXPECT_FALSE(screenUnderlined(back.screen, 9, 42));

    // The lists mark the entries that differ.
    Session boards = run(Board1Form + ToggleRead + Back, true);
    EXPECT_EQ(screenRow(boards.screen, 3), "    電子掲示板を選択して下さい.");
    EXPECT_TRUE(screenUnderlined(boards.screen, 5, 6));
    EXPECT_FALSE(screenUnderlined(boards.screen, 6, 6));
    Session menus = run(NameMenu3 + Back, true);
    EXPECT_TRUE(screenUnderlined(menus.screen, 7, 6));
    EXPECT_FALSE(screenUnderlined(menus.screen, 6, 6));

    // The raw face writes none of it.
    for (const std::string& keys : {Board1Form + ToggleRead, Board1Form + ToggleRead + Back, NameMenu3 + Back}) {
        Session raw = run(keys, false);
        EXPECT_EQ(raw.output.find("\x1b[4m"), std::string::npos);
    }
}

TEST_F(Changes, TheExitDialogueListsTheChangesOnATerminal) {
    Session exit = run(Board1Form + ToggleRead + Back + Back + NameMenu3 + Back + Back + Back, true);
    EXPECT_EQ(screenRow(exit.screen, 3), "    設定を終了しますか？");
    EXPECT_EQ(screenRow(exit.screen, 12), "    変更 2 件 (読み込んだ時 → 今):");
    EXPECT_EQ(screenRow(exit.screen, 13), "    メニュー3 メニュー名: 「」 → 「X」");
    EXPECT_EQ(screenRow(exit.screen, 14), "    電子掲示板1 読み出し: 可能 → 不可能");
    EXPECT_EQ(screenRow(exit.screen, 15), "");
    // The save question too, below its two items.
    Session save = run(Board1Form + ToggleRead + Back + Back + Back + "1\r", true);
    EXPECT_EQ(screenRow(save.screen, 3), "    設定を保存します.");
    EXPECT_EQ(screenRow(save.screen, 11), "    変更 1 件 (読み込んだ時 → 今):");
    EXPECT_EQ(screenRow(save.screen, 12), "    電子掲示板1 読み出し: 可能 → 不可能");

    // More than fit: the first ones, then how many more.
    std::string many;
    for (int board = 1; board <= 20; ++board) many += "3\r" + std::to_string(board) + "\r4\r\x1b\x1b";
    Session full = run(many + Back, true);
    EXPECT_EQ(screenRow(full.screen, 12), "    変更 20 件 (読み込んだ時 → 今):");
    EXPECT_EQ(screenRow(full.screen, 13), "    電子掲示板1 読み出し: 可能 → 不可能");
    EXPECT_EQ(screenRow(full.screen, 23), "    電子掲示板11 読み出し: 可能 → 不可能");
    EXPECT_EQ(screenRow(full.screen, 24), "    …他 9 件");

    // Nothing listed on the raw face.
    Session raw = run(Board1Form + ToggleRead + Back + Back + Back, false);
    EXPECT_EQ(screenRow(raw.screen, 12), "");
}

// "u" in the board list and the menu list opened from the main menu: a
// question naming the entry; "はい" takes it back to what was loaded,
// "いいえ" and Escape keep it. Both faces.
TEST_F(Changes, UInAListTakesAnEntryBackAfterAQuestion) {
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "raw");
        // Board 1 named and its reading flag toggled, back to the list, "u".
        const std::string edited = "3\r\r1\rNEWS\r4\r\x1b";
        Session asked = run(edited + "u", terminal);
        EXPECT_EQ(screenRow(asked.screen, 3), "    電子掲示板1「NEWS」を読み込んだ時に戻しますか？");
        EXPECT_EQ(screenRow(asked.screen, 5), "    [  ０] いいえ");
        EXPECT_EQ(screenRow(asked.screen, 6), "    [  １] はい");
        EXPECT_TRUE(screenSpanHas(asked.screen, 5, 5, 6, CellAttribute::Highlight));  // it opens on いいえ

        for (const char* no : {"\r", "\x1b", "0\r"}) {
            Session kept = run(edited + "u" + no, terminal);
            EXPECT_EQ(screenRow(kept.screen, 3), "    電子掲示板を選択して下さい.");
            EXPECT_EQ(screenRow(kept.screen, 5), "   1 NEWS");
            EXPECT_TRUE(kept.unsaved);
        }
        Session undone = run(edited + "u1\r", terminal);
        EXPECT_EQ(screenRow(undone.screen, 3), "    電子掲示板を選択して下さい.");
        EXPECT_EQ(screenRow(undone.screen, 5), "   1 ----<未定義>----");
        EXPECT_FALSE(undone.unsaved);

        // An entry as loaded: a note, no question; the list goes on.
        Session same = run("3\r\nu", terminal);
        EXPECT_EQ(screenRow(same.screen, 3), "    電子掲示板を選択して下さい.");
        EXPECT_EQ(screenRow(same.screen, 25), "    電子掲示板2「」は読み込んだ時のままです.");

        // The menu list likewise, named by the menu's name.
        Session menu = run(NameMenu3 + Back + "u", terminal);
        EXPECT_EQ(screenRow(menu.screen, 3), "    メニュー3「X」を読み込んだ時に戻しますか？");
    }
    // "Loaded" is the file's state where there was one.
    MenuEntry named{};
    std::strcpy(named.name, "OLD");
    named.restriction = 1;
    named.returnMenu = 1;
    std::string image(ConfigFileSize, '\0');
    std::memcpy(&image[MenusOffset + 2 * sizeof(MenuEntry)], &named, sizeof named);
    dos.files["ORBIT.CNF"] = image;
    Session fromFile = run(NameMenu3 + Back + "u1\r", false);
    EXPECT_EQ(screenRow(fromFile.screen, 7), "   3 OLD");
    EXPECT_FALSE(fromFile.unsaved);
}

// Where the lists and menus only choose (a connected menu, a function's
// board, a board's path, a line's modem command), "u" does nothing.
TEST_F(Changes, UDoesNothingWhereAListOrMenuOnlyChooses) {
    const struct {
        const char* what;
        std::string keys;
        const char* title;  // row 3 afterwards
    } cases[] = {
        // Menu 1 made a menu function; its first slot chooses a menu.
        {"a connected menu", "2\r\r3\r\r6\r1\ru", "    接続するメニューを選んで下さい."},
        // Menu 1 made a board function; its board is chosen.
        {"a function's board", "2\r\r3\r\n\r6\ru", "    電子掲示板を選択して下さい."},
        {"a board's path", "3\r\r3\ru", "    電子掲示板用パス設定"},
        {"a line's modem command", "1\r2\r2\r3\ru", "    モデム初期化コマンド"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session done = run(c.keys, false);
        EXPECT_EQ(screenRow(done.screen, 3), c.title);
        EXPECT_EQ(screenRow(done.screen, 25), "");
    }
}

// "u" in a settings screen takes the value under the cursor back: one
// flag of a board, a menu's function with its parameters, the sixteen
// connected menus as one value.
TEST_F(Changes, UInASettingsScreenTakesTheValueUnderTheCursorBack) {
    // Reading and writing toggled; "u" on reading, "はい": writing stays changed.
    Session flag = run("3\r\r4\r5\r4u1\r", true);
    EXPECT_EQ(screenRow(flag.screen, 9), "    [  ４] 読み出し                     [可能]");
    EXPECT_EQ(screenRow(flag.screen, 10), "    [  ５] 書き込み                     [不可能]");
    EXPECT_FALSE(screenUnderlined(flag.screen, 9, 42));
    EXPECT_TRUE(screenUnderlined(flag.screen, 10, 42));

    // The question names the item.
    Session asked = run("3\r\r1\rNEWS\ru", false);
    EXPECT_EQ(screenRow(asked.screen, 3), "    「ボード名」を読み込んだ時に戻しますか？");
    // A value as loaded: a note, no question.
    Session same = run("3\r\r2u", false);
    EXPECT_EQ(screenRow(same.screen, 3), "    電子掲示板設定");
    EXPECT_EQ(screenRow(same.screen, 25), "    「ボードファイル名」は読み込んだ時のままです.");

    // Menu 1 made a menu function with menus 2 and 4 in its first slots;
    // "u" on a slot takes all sixteen back.
    const std::string connect = "2\r\r3\r\r" "6\r" "1\r\n\r" "2\r\n\n\r";
    Session connected = run(connect, false);
    EXPECT_EQ(valueColumnText(connected.screen, 1), "[0002:未定義]");
    EXPECT_EQ(valueColumnText(connected.screen, 2), "[0004:未定義]");
    Session slots = run(connect + "u1\r", false);
    EXPECT_EQ(screenRow(slots.screen, 3), "    接続メニュー設定");
    EXPECT_EQ(valueColumnText(slots.screen, 1), "[0001:未定義]");
    EXPECT_EQ(valueColumnText(slots.screen, 2), "[0001:未定義]");
    EXPECT_TRUE(slots.unsaved);  // the function is still the menu function
    // "u" on 機能: the function and its slots go back together.
    Session function = run(connect + "\x1b" "3u1\r", false);
    EXPECT_EQ(screenRow(function.screen, 3), "    メニュー設計");
    EXPECT_EQ(screenRow(function.screen, 8), "    [  ３] 機能                         [未使用]");
    EXPECT_FALSE(function.unsaved);
}

}  // namespace
