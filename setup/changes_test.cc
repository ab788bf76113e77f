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

}  // namespace
