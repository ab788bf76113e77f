// Shared set-up of the setup screen tests: fresh defaults rooted at Z:\BBS,
// all screens prepared, and a runner that drives one screen with a key
// script through the fake console into the screen model.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "setup/board_screens.h"
#include "setup/driver.h"
#include "setup/host_screens.h"
#include "setup/setup_config.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"
#include "testing/screen_model.h"

// Key codes in scripts.
#define ESC "\x1b"
#define RET "\r"
#define DOWN "\n"

struct ScreenRun {
    ScreenModel screen;
    std::string output;  // every byte written
    bool left = false;   // the screen returned; false: the script ran out first
};

// Runs `screenFunction` on `keys`. A script that ends inside the screen stops
// it as the break key would, leaving the screen as last drawn.
inline ScreenRun runScreen(void (*screenFunction)(), const std::string& keys) {
    ScreenRun run;
    FakeConsole console(keys);
    {
        ScopedConsoleDevice scope(console);
        try {
            screenFunction();
            run.left = true;
        } catch (const BreakRequested&) {
        }
    }
    EXPECT_TRUE(console.keysUsedUp()) << "keys left over";
    run.output = console.output;
    feedScreen(run.screen, run.output);
    return run;
}

// The value column of menu item `item` as shown: from column 41 of its row.
inline std::string valueColumn(const ScreenModel& screen, int item) {
    std::string row = screenRow(screen, item + 5);
    return row.size() > 40 ? row.substr(40) : std::string();
}

// The item text of `item` after its label: columns 12 to 40 of its row,
// trailing blanks removed.
inline std::string itemText(const ScreenModel& screen, int item) {
    std::string text = screenText(screen, item + 5, 12, 29);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Row of the prompt line of a menu with `count` items.
inline int promptRow(int count) { return count + 7; }

struct SetupScreensTest : ::testing::Test {
    MenuEntry menus[MaxMenus];
    BoardEntry boards[MaxBoards];
    FakeDos dos;

    void SetUp() override {
        std::memset(menus, 0, sizeof menus);
        std::memset(boards, 0, sizeof boards);
        Menus = menus;
        Boards = boards;
        ScopedDosServices scope(dos);
        fillFreshDefaults();
        prepareMenus();
    }
    void TearDown() override {
        Menus = nullptr;
        Boards = nullptr;
    }
};
