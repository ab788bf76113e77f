// Shared by the tests that run setup whole on a configuration of their
// own: ORBIT.CNF made from setup's fresh defaults and the menus and boards
// a test puts in, a run of runSetup on a key script through the fake
// console, and what the operator sees at the end of it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "setup/driver.h"
#include "setup/setup_config.h"
#include "store/config_file.h"
#include "store/config_image.h"
#include "testing/fake_console.h"
#include "testing/fake_dos.h"
#include "testing/screen_model.h"

struct SetupRun : testing::Test {
    FakeDos dos;
    ScopedDosServices dosScope{dos};
    ConfigurationRecords records{};  // ORBIT.CNF as the run finds it
    std::string output;              // everything the last run wrote
    std::string keyLine;             // the key line at its end

    void SetUp() override {
        Host = HostConfig{};
        BoardIo = BoardIoConfig{};
        Menus = records.menus;
        Boards = records.boards;
        fillFreshDefaults();
        records.host = Host;
        records.boardIo = BoardIo;
        Menus = nullptr;
        Boards = nullptr;
    }
    void TearDown() override { release(); }

    void release() {
        if (Menus != nullptr) freeMemory(Menus);
        if (Boards != nullptr) freeMemory(Boards);
        Menus = nullptr;
        Boards = nullptr;
    }

    MenuEntry& putMenu(int number, const char* name, int16_t function, int16_t returnMenu,
                       const std::vector<int>& params = {}, const char* text = "") {
        MenuEntry& menu = records.menus[number - 1];
        std::strncpy(menu.name, name, sizeof menu.name - 1);
        menu.functionCode = function;
        menu.returnMenu = returnMenu;
        for (size_t slot = 0; slot < params.size(); ++slot) menu.params[slot] = static_cast<uint8_t>(params[slot]);
        std::strncpy(menu.textParam, text, sizeof menu.textParam - 1);
        return menu;
    }
    BoardEntry& putBoard(int number, const char* name, const char* file) {
        BoardEntry& board = records.boards[number - 1];
        std::strncpy(board.name, name, sizeof board.name - 1);
        std::strncpy(board.fileName, file, sizeof board.fileName - 1);
        return board;
    }

    // Runs setup from the start on the console's keys, with ORBIT.CNF
    // holding `records`; the run ends where the keys do, as the break key
    // ends it, or through the exit dialogue. The tables stay for the test
    // to look at.
    ScreenModel run(FakeConsole& console) {
        release();
        dos.files[ConfigFileName] = std::string(reinterpret_cast<const char*>(&records), sizeof records);
        {
            ScopedConsoleDevice scope(console);
            try {
                runSetup();
            } catch (const BreakRequested&) {
            }
        }
        output = console.output;
        keyLine = console.keyLine;
        ScreenModel screen;
        screen.terminalFace = console.screenOfTerminal;
        feedScreen(screen, output);
        return screen;
    }
    ScreenModel run(const std::string& keys) {
        FakeConsole console(keys);
        return run(console);
    }
};
