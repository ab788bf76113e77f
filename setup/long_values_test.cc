// Every value column that shows a configuration field, filled to its last
// byte with control codes, a sequence and a lead byte without its trail:
// the value is shown bounded, harmless and inside its row.
#include <cstring>
#include <string>

#include "setup/menu_screens.h"
#include "setup/screen_test_fixture.h"

namespace {

using LongValuesTest = SetupScreensTest;

// `size` bytes without a NUL: a clear-screen sequence, BEL, letters, and a
// lead byte in the last place.
std::string damagedText(size_t size) {
    std::string text = std::string("\x1b[2J\x07", 5);
    for (size_t i = 0; text.size() < size - 1; ++i) text += static_cast<char>('a' + i % 26);
    return text + "\x82";
}

// What the value column shows of it: controls as "?", the lone lead byte
// left out, and a text longer than 38 columns cut to 37 and ">".
std::string shownValue(const std::string& text) {
    std::string shown = "?[2J?" + text.substr(5, text.size() - 6);
    if (shown.size() > 38) shown = shown.substr(0, 37) + ">";
    return "[" + shown + "]";
}

TEST_F(LongValuesTest, FieldValuesStayInTheirRow) {
    struct Case {
        const char* what;
        void (*screen)();
        const char* keys;
        char* field;
        size_t size;
        int item;
    };
    Menus[1].functionCode = 3;
    const Case cases[] = {
        {"mail path", editHostEnvironment, "1" RET, Host.mailPath, PathSize, 2},
        {"member data file", editHostEnvironment, "1" RET, Host.memberDataFile, PathSize, 4},
        {"work path", editHostEnvironment, "1" RET, Host.workPath, PathSize, 5},
        {"board path 16", editHostEnvironment, "1" RET "1" RET, Host.boardPaths[15], PathSize, 16},
        {"modem command 16", editHostEnvironment, "3" RET, Host.modemCommands[15], PathSize, 16},
        {"the channel's modem command", editHostEnvironment, "2" RET "2" RET, Host.modemCommands[0], PathSize, 3},
        {"board name", editBoards, RET, Boards[0].name, sizeof Boards[0].name, 1},
        {"board file name", editBoards, RET, Boards[0].fileName, sizeof Boards[0].fileName, 2},
        {"the board's path", editBoards, RET, Host.boardPaths[0], PathSize, 3},
        {"the board form's path menu", editBoards, RET "3" RET, Host.boardPaths[15], PathSize, 16},
        {"menu name", editMenus, RET, Menus[0].name, sizeof Menus[0].name, 1},
        {"jump code", editMenus, RET, Menus[0].jumpCode, sizeof Menus[0].jumpCode, 2},
        {"file to show", editMenus, DOWN RET, Menus[1].textParam, sizeof Menus[1].textParam, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = damagedText(c.size);
        std::memcpy(c.field, text.data(), c.size);
        MenuListView.cursor = MenuListView.shownCursor = 0;
        BoardListView.cursor = BoardListView.shownCursor = 0;
        ScreenRun run = runScreen(c.screen, c.keys);
        EXPECT_EQ(valueColumn(run.screen, c.item), shownValue(text));
        EXPECT_EQ(screenText(run.screen, c.item + 6, 1, 4), "    ");  // nothing ran onto the next row
        EXPECT_EQ(std::string(c.field, c.size), text);                // the field keeps its bytes
        std::memset(c.field, 0, c.size);
    }
}

}  // namespace
