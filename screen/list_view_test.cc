#include "screen/list_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen/key_line.h"
#include "screen/keys.h"
#include "screen/note.h"
#include "testing/fake_console.h"
#include "testing/screen_model.h"

namespace {

constexpr int16_t Entries = 500;
constexpr int16_t EmptyEntry = 2;  // entry 3 has no name

// A list of 500 names "NAME1" .. "NAME500", entry 3 empty.
struct NameList {
    std::vector<std::string> names;
    std::vector<const char*> items;
    ListView list;

    explicit NameList(int16_t count = Entries, const std::string& longName = "") {
        for (int i = 0; i < count; ++i)
            names.push_back(i == EmptyEntry ? "" : longName.empty() ? "NAME" + std::to_string(i + 1) : longName);
        for (const std::string& name : names) items.push_back(name.c_str());
        initListView(list, "メニュー一覧", "Num. ----<メニュー名>----", items.data(), count);
    }
    // Puts the cursor on 1-based entry `entry` with the page from `first`,
    // as the screen shows it.
    void place(int16_t entry, int16_t first) {
        list.cursor = list.shownCursor = static_cast<int16_t>(entry - 1);
        list.top = list.shownTop = static_cast<int16_t>(first - 1);
    }
};

// Runs selectFromList until it returns or the keys run out (-2).
int16_t selectWith(ListView& list, ConsoleDevice& console) {
    ScopedConsoleDevice scope(console);
    try {
        return selectFromList(list);
    } catch (const BreakRequested&) {
        return -2;
    }
}

std::string drawn(ListView& list) {
    FakeConsole console;
    ScopedConsoleDevice scope(console);
    drawListView(list);
    return console.output;
}

std::string pageLine(int number, const std::string& name) {
    char line[80];
    std::snprintf(line, sizeof line, "%4d %s", number, name.c_str());
    return line;
}

TEST(ListView, DrawShowsTitleHeaderAndTwentyNumberedLines) {
    NameList names;
    names.place(3, 1);
    ScreenModel screen;
    std::string output = drawn(names.list);
    EXPECT_TRUE(output.starts_with("\x1b[>5h\x1b[3;1H\x1b[0J\x1b[3;5Hメニュー一覧\r\n"));
    feedScreen(screen, output);
    EXPECT_EQ(screenRow(screen, 3), "    メニュー一覧");
    EXPECT_EQ(screenRow(screen, 4), "Num. ----<メニュー名>----");
    EXPECT_EQ(screenRow(screen, 5), "   1 NAME1");
    EXPECT_EQ(screenRow(screen, 7), "   3 ----<未定義>----");
    EXPECT_EQ(screenRow(screen, 24), "  20 NAME20");
    EXPECT_EQ(screen.row, 24);  // the console cursor ends on row 25
    // The empty entry is the current one: its marker is highlighted, not its number.
    EXPECT_TRUE(screenSpanHas(screen, 7, 6, 16, CellAttribute::Highlight));
    EXPECT_EQ(screenAttribute(screen, 7, 4), CellAttribute::Normal);
    EXPECT_EQ(screenAttribute(screen, 5, 6), CellAttribute::Normal);
    EXPECT_FALSE(screen.cursorVisible);
}

TEST(ListView, KeysMoveByLineAndByPage) {
    struct Case {
        int16_t entry, first;  // before, 1-based
        int16_t key;
        int16_t wantEntry, wantFirst;
    };
    const Case cases[] = {
        {1, 1, KeyRight, 21, 21},
        {471, 471, KeyRight, 491, 481},
        {486, 481, KeyRight, 500, 481},
        {500, 481, KeyRight, 500, 481},
        {15, 1, KeyBackspace, 1, 1},
        {21, 21, KeyBackspace, 1, 1},
        {45, 41, KeyBackspace, 25, 25},
        {1, 1, KeyBackspace, 1, 1},
        {20, 1, KeyDown, 21, 2},  // off the page's last line: scroll by one
        {21, 21, KeyUp, 20, 20},  // off its first line
        {5, 1, KeyDown, 6, 1},
        {5, 1, KeyUp, 4, 1},
        {500, 481, KeyDown, 500, 481},
        {1, 1, KeyUp, 1, 1},
        {7, 1, KeyTab, 7, 1},
        {7, 1, 'a', 7, 1},
        // Terminal keys: Home and End to the ends, the page keys as Left and Right.
        {250, 241, KeyHome, 1, 1},
        {5, 1, KeyEnd, 500, 481},
        {1, 1, KeyHome, 1, 1},
        {500, 481, KeyEnd, 500, 481},
        {45, 41, KeyPageUp, 25, 25},
        {471, 471, KeyPageDown, 491, 481},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << " key " << int(c.key));
        NameList names;
        names.place(c.entry, c.first);
        ScreenModel screen;
        feedScreen(screen, drawn(names.list));
        FakeConsole console;
        if (c.key > 0xFF)
            console.typeTerminalKey(c.key);
        else
            console.keys = std::string(1, static_cast<char>(c.key));
        EXPECT_EQ(selectWith(names.list, console), -2);
        EXPECT_EQ(names.list.cursor + 1, c.wantEntry);
        EXPECT_EQ(names.list.top + 1, c.wantFirst);
        EXPECT_EQ(names.list.shownCursor, names.list.cursor);
        EXPECT_EQ(names.list.shownTop, names.list.top);
        if (c.wantEntry == c.entry) {
            EXPECT_EQ(console.output, "");
            continue;
        }
        // What the operator sees: the new page, the cursor line highlighted.
        feedScreen(screen, console.output);
        EXPECT_EQ(screenRow(screen, 5), pageLine(c.wantFirst, names.names[c.wantFirst - 1]));
        int cursorRow = 5 + c.wantEntry - c.wantFirst;
        EXPECT_EQ(screenRow(screen, cursorRow), pageLine(c.wantEntry, names.names[c.wantEntry - 1]));
        for (int row = 5; row < 25; ++row)
            EXPECT_EQ(screenAttribute(screen, row, 6),
                      row == cursorRow ? CellAttribute::Highlight : CellAttribute::Normal)
                << row;
        EXPECT_EQ(screenRow(screen, 4), "Num. ----<メニュー名>----");
    }
}

TEST(ListView, DrawSetsTheKeyLineAndNotesGoOverTheLastLineOn24Rows) {
    NameList names;
    FakeConsole console;
    console.rows = 24;
    ScopedConsoleDevice scope(console);
    drawListView(names.list);
    EXPECT_EQ(console.keyLine, ListKeyHint);
    showNote("見つかりません.");
    ScreenModel screen;
    feedScreen(screen, console.output);
    EXPECT_EQ(screenRow(screen, 24), "    見つかりません.");
    EXPECT_EQ(screenAttribute(screen, 24, 5), CellAttribute::Red);
    EXPECT_EQ(screenRow(screen, 25), "");
}

TEST(ListView, OneDownKeyRewritesTwoLines) {
    NameList names;
    FakeConsole console("\n");
    selectWith(names.list, console);
    EXPECT_EQ(console.output,
              "\x1b[6;1H   2 \x1b[42mNAME2\x1b[0m"
              "\x1b[5;1H   1 NAME1");
}

TEST(ListView, PageTurnIsOneWriteWithoutTheLastLineBreak) {
    NameList names;
    FakeConsole console("\x0c");
    selectWith(names.list, console);
    ASSERT_EQ(console.writes.size(), 1u);
    const std::string& page = console.writes[0];
    EXPECT_LE(page.size(), FastWriteLimit);
    EXPECT_TRUE(page.starts_with("\x1b[>5h\x1b[5;1H\x1b[0J  21 \x1b[42mNAME21\x1b[0m\r\n  22 NAME22\r\n"));
    EXPECT_TRUE(page.ends_with("\r\n  40 NAME40"));
}

TEST(ListView, PageOfLongestNamesFitsOneWrite) {
    // 39-byte names: 19 double-byte characters and one more byte.
    std::string longName;
    for (int i = 0; i < 19; ++i) longName += "あ";
    longName += "Z";
    NameList names(Entries, longName);
    FakeConsole console("\x0c\x0c");
    selectWith(names.list, console);
    ASSERT_EQ(console.writes.size(), 2u);
    for (const std::string& page : console.writes) {
        EXPECT_LE(page.size(), FastWriteLimit);
        EXPECT_TRUE(page.ends_with(longName));
    }
    ScreenModel screen;
    feedScreen(screen, drawn(names.list) + console.output);
    EXPECT_EQ(screenRow(screen, 24), pageLine(60, longName));
}

TEST(ListView, ReturnAndEscapeKeepThePlace) {
    NameList names;
    FakeConsole console("\x0c\n\n\r\x1b");
    EXPECT_EQ(selectWith(names.list, console), 22);
    EXPECT_EQ(selectWith(names.list, console), -1);
    EXPECT_EQ(names.list.cursor, 22);
    EXPECT_EQ(names.list.top, 20);
    ScreenModel screen;
    feedScreen(screen, drawn(names.list));
    EXPECT_EQ(screenRow(screen, 5), "  21 NAME21");
    EXPECT_TRUE(screenSpanHas(screen, 7, 6, 6, CellAttribute::Highlight));
}

TEST(ListView, ShowsTheNamesPresentAtEachDraw) {
    NameList names;
    names.items[0] = "CHANGED";
    names.list.title = "別の題";
    ScreenModel screen;
    feedScreen(screen, drawn(names.list));
    EXPECT_EQ(screenRow(screen, 3), "    別の題");
    EXPECT_EQ(screenRow(screen, 5), "   1 CHANGED");
}

}  // namespace
