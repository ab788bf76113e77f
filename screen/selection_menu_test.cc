#include "screen/selection_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/keys.h"
#include "screen/note.h"
#include "testing/fake_console.h"
#include "testing/screen_model.h"

namespace {

const char* const FourItems[] = {"終了", "ホスト環境設定", "メニュー設定", "電子掲示板設定", nullptr};
const char* const SeventeenItems[] = {"i0", "i1", "i2",  "i3",  "i4",  "i5",  "i6",  "i7", "i8",
                                      "i9", "iA", "iB",  "iC",  "iD",  "iE",  "iF",  "iG"};

SelectionMenu menuOf(const char* const* items) {
    SelectionMenu menu;
    initSelectionMenu(menu, "タイトル", items);
    return menu;
}

// Runs selectFromMenu on `keys`; the break at the end of the script, when
// the menu has not returned by then, gives -1.
int16_t selectWith(SelectionMenu& menu, FakeConsole& console) {
    ScopedConsoleDevice scope(console);
    try {
        return selectFromMenu(menu);
    } catch (const BreakRequested&) {
        return -1;
    }
}

TEST(SelectionMenu, InitCountsItemsUpToTheNullOrSeventeen) {
    SelectionMenu four = menuOf(FourItems);
    EXPECT_EQ(four.count, 4);
    EXPECT_EQ(four.items[4], nullptr);
    EXPECT_EQ(four.values[0], nullptr);
    EXPECT_EQ(four.cursor, 0);
    EXPECT_EQ(four.shownCursor, 0);
    EXPECT_STREQ(four.items[3], "電子掲示板設定");
    EXPECT_EQ(menuOf(SeventeenItems).count, 17);
}

TEST(SelectionMenu, DrawShowsTitleItemsValuesPromptAndHighlight) {
    SelectionMenu menu = menuOf(FourItems);
    menu.values[1] = "Z:\\BBS";
    menu.values[2] = "";
    menu.cursor = menu.shownCursor = 2;
    FakeConsole console;
    ScreenModel screen;
    feedScreen(screen, "\x1b[1;1Hbanner\x1b[2;1Hrow two\x1b[20;1Hold text");
    {
        ScopedConsoleDevice scope(console);
        drawSelectionMenu(menu);
    }
    EXPECT_TRUE(console.output.starts_with("\x1b[>5h\x1b[3;1H\x1b[0J\x1b[3;5Hタイトル"));
    feedScreen(screen, console.output);
    EXPECT_EQ(screenRow(screen, 1), "banner");
    EXPECT_EQ(screenRow(screen, 2), "row two");
    EXPECT_EQ(screenRow(screen, 3), "    タイトル");
    EXPECT_EQ(screenRow(screen, 4), "");
    EXPECT_EQ(screenRow(screen, 5), "    [  ０] 終了");
    EXPECT_EQ(screenText(screen, 6, 5, 30), "[  １] ホスト環境設定         ");
    EXPECT_EQ(screenText(screen, 6, 41, 8), "[Z:\\BBS]");
    EXPECT_EQ(screenRow(screen, 7), "    [  ２] メニュー設定                 []");
    EXPECT_EQ(screenRow(screen, 8), "    [  ３] 電子掲示板設定");
    EXPECT_EQ(screenRow(screen, 9), "");
    EXPECT_EQ(screenRow(screen, 10), "");
    EXPECT_EQ(screenRow(screen, 11), "    選択番号[  ２]");
    EXPECT_EQ(screenRow(screen, 20), "");
    // Only the bracketed label of the current item is highlighted.
    EXPECT_TRUE(screenSpanHas(screen, 7, 5, 6, CellAttribute::Highlight));
    EXPECT_EQ(screenAttribute(screen, 7, 11), CellAttribute::Normal);
    EXPECT_EQ(screenAttribute(screen, 5, 5), CellAttribute::Normal);
    EXPECT_FALSE(screen.cursorVisible);
}

TEST(SelectionMenu, KeysMoveAndChoose) {
    struct Case {
        const char* keys;
        bool seventeen;
        int16_t result;  // -1: still in the loop when the keys ran out
        int16_t cursor;
    };
    const Case cases[] = {
        {"\r", false, 0, 0},
        {"\n\n\r", false, 2, 2},
        {"\n\n\n\n\n\n\r", false, 3, 3},  // no wrap at the end
        {"\x0b\x0b\r", false, 0, 0},      // nor at the start
        {"\n\n\x0b\r", false, 1, 1},
        {"3", false, -1, 3},              // a label key only moves
        {"3\r", false, 3, 3},
        {"5\r", false, 0, 0},             // beyond count
        {"h\r", false, 0, 0},
        {"a\r", false, 0, 0},
        {"a\r", true, 10, 10},
        {"A\r", true, 10, 10},
        {"g\r", true, 16, 16},
        {"G\r", true, 16, 16},
        {"9\r", true, 9, 9},
        {"\n\n\x1b", false, 0, 0},        // Escape puts the cursor back on item 0
        {"\x08\x0c\t x\r", false, 0, 0},  // ignored codes
        {"\x00\x0a\r", false, 1, 1},      // a two-code key reports its second code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        SelectionMenu menu = menuOf(c.seventeen ? SeventeenItems : FourItems);
        // The two-code key row holds a NUL, so its length is given by hand.
        std::string keys = c.keys[0] == '\0' ? std::string("\x00\x0a\r", 3) : std::string(c.keys);
        FakeConsole console(keys);
        EXPECT_EQ(selectWith(menu, console), c.result);
        EXPECT_EQ(menu.cursor, c.cursor);
        if (c.result >= 0) {
            EXPECT_TRUE(console.keysUsedUp());
        }
    }
}

TEST(SelectionMenu, HomeAndEndGoToTheFirstAndLastItem) {
    struct Case {
        int16_t cursor;
        int16_t key;
        int16_t count;
        int16_t moved;
    };
    const Case cases[] = {
        {2, KeyHome, 4, 0},  {0, KeyEnd, 4, 3},   {16, KeyHome, 17, 0},
        {5, KeyEnd, 17, 16}, {3, KeyEnd, 4, 3},   {1, KeyPageDown, 4, 1},  // page keys: lists only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.cursor);
        SelectionMenu menu = menuOf(c.count == 17 ? SeventeenItems : FourItems);
        menu.cursor = menu.shownCursor = c.cursor;
        FakeConsole console;
        console.typeTerminalKey(c.key);
        console.keys += '\r';
        EXPECT_EQ(selectWith(menu, console), c.moved);
    }
}

TEST(SelectionMenu, DrawSetsTheKeyLineAndTheRowForNotes) {
    FakeConsole console;
    ScopedConsoleDevice scope(console);
    SelectionMenu four = menuOf(FourItems);
    drawSelectionMenu(four);
    EXPECT_NE(console.keyLine.find("0-3 項目"), std::string::npos) << console.keyLine;
    SelectionMenu seventeen = menuOf(SeventeenItems);
    drawSelectionMenu(seventeen);
    EXPECT_NE(console.keyLine.find("0-9 A-G 項目"), std::string::npos) << console.keyLine;
    // On 24 rows a note goes to row 22, the first empty row below item 16;
    // on 25 it stays on row 25, byte for byte as the raw face has it.
    console.rows = 24;
    console.output.clear();
    showNote("N");
    ScreenModel screen;
    feedScreen(screen, console.output);
    EXPECT_EQ(screenRow(screen, 22), "    N");
    EXPECT_EQ(screenAttribute(screen, 22, 5), CellAttribute::Red);
    console.rows = 25;
    console.output.clear();
    showNote("N");
    EXPECT_EQ(console.output, "\x1b[25;5H\x1b[31mN\x1b[0m");
}

TEST(SelectionMenu, OneDownKeyRewritesTwoLabelsAndThePrompt) {
    SelectionMenu menu = menuOf(FourItems);
    FakeConsole console("\n");
    selectWith(menu, console);
    EXPECT_EQ(console.output,
              "\x1b[5;5H\x1b[0m[  ０]"
              "\x1b[6;5H\x1b[42m[  １]\x1b[0m"
              "\x1b[11;5H選択番号[  １]");
    EXPECT_EQ(menu.shownCursor, 1);
}

TEST(SelectionMenu, KeysThatDoNotMoveTheCursorPrintNothing) {
    struct Case {
        int16_t cursor;
        const char* keys;
    };
    const Case cases[] = {{3, "\n"}, {0, "\x0b"}, {2, "2"}, {1, "7h\t"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SelectionMenu menu = menuOf(FourItems);
        menu.cursor = menu.shownCursor = c.cursor;
        FakeConsole console(c.keys);
        EXPECT_EQ(selectWith(menu, console), -1);
        EXPECT_EQ(console.output, "");
    }
}

TEST(SelectionMenu, HighlightFollowsTheCursorOnScreen) {
    SelectionMenu menu = menuOf(SeventeenItems);
    FakeConsole console("\n\nC");
    ScreenModel screen;
    {
        ScopedConsoleDevice scope(console);
        drawSelectionMenu(menu);
    }
    selectWith(menu, console);
    feedScreen(screen, console.output);
    EXPECT_EQ(screenRow(screen, 24), "    選択番号[　Ｃ]");
    for (int item = 0; item < 17; ++item)
        EXPECT_EQ(screenAttribute(screen, item + 5, 5),
                  item == 12 ? CellAttribute::Highlight : CellAttribute::Normal)
            << item;
}

TEST(SelectionMenu, LoweredCountHidesItems) {
    SelectionMenu menu = menuOf(SeventeenItems);
    menu.count = 3;
    FakeConsole console("5G\n\n\n\r");
    ScreenModel screen;
    {
        ScopedConsoleDevice scope(console);
        drawSelectionMenu(menu);
    }
    feedScreen(screen, console.takeOutput());
    EXPECT_EQ(screenRow(screen, 7), "    [  ２] i2");
    EXPECT_EQ(screenRow(screen, 8), "");
    EXPECT_EQ(screenRow(screen, 10), "    選択番号[  ０]");
    EXPECT_EQ(selectWith(menu, console), 2);
}

TEST(SelectionMenu, RedrawShowsTheRememberedCursor) {
    SelectionMenu menu = menuOf(FourItems);
    FakeConsole chosen("\n\n\r");
    EXPECT_EQ(selectWith(menu, chosen), 2);
    FakeConsole redraw;
    {
        ScopedConsoleDevice scope(redraw);
        drawSelectionMenu(menu);
    }
    ScreenModel screen;
    feedScreen(screen, redraw.output);
    EXPECT_TRUE(screenSpanHas(screen, 7, 5, 6, CellAttribute::Highlight));
    EXPECT_EQ(screenRow(screen, 11), "    選択番号[  ２]");
}

TEST(SelectionMenu, ValueColumnIsWhereTheEditorsStart) {
    FakeConsole console;
    ScopedConsoleDevice scope(console);
    moveToValueColumn(0);
    moveToValueColumn(16);
    EXPECT_EQ(console.output, "\x1b[5;41H\x1b[21;41H");
}

}  // namespace
