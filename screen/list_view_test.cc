#include "screen/list_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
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

TEST(ListView, LongEntryIsCutBeforeTheLastColumn) {
    NameList names(Entries, std::string(100, 'L'));
    ScreenModel screen;
    feedScreen(screen, drawn(names.list));
    EXPECT_EQ(screenRow(screen, 5), "   1 " + std::string(73, 'L') + ">");
    EXPECT_EQ(screenRow(screen, 6), "   2 " + std::string(73, 'L') + ">");
    EXPECT_EQ(screenRow(screen, 24), "  20 " + std::string(73, 'L') + ">");
}

// --- Finding an entry: typed numbers and "/" searches ---

// Runs `keys` on a list shown at `entry` (page from `first`) and returns the
// screen afterwards; the list's cursor and top tell where it went.
ScreenModel afterKeys(NameList& names, int16_t entry, int16_t first, FakeConsole& console) {
    names.place(entry, first);
    ScreenModel screen;
    feedScreen(screen, drawn(names.list));
    EXPECT_EQ(selectWith(names.list, console), -2);
    EXPECT_TRUE(console.keysUsedUp());
    feedScreen(screen, console.output);
    return screen;
}

TEST(ListView, DigitsJumpToTheNumberTypedSoFar) {
    struct Case {
        const char* what;
        int16_t count, entry, first;
        std::string keys;
        std::map<size_t, int64_t> pauses;  // before key index: milliseconds
        int16_t wantEntry, wantFirst;
    };
    const Case cases[] = {
        {"285 from the first page", 500, 1, 1, "285", {}, 285, 285},
        {"on the same page: no page drawn", 500, 1, 1, "7", {}, 7, 1},
        {"the first entry", 500, 40, 21, "1", {}, 1, 1},
        {"the last entry: the last page", 500, 1, 1, "500", {}, 500, 481},
        {"past the count starts a new number", 500, 1, 1, "501", {}, 1, 1},
        {"a leading 0 is ignored", 500, 1, 1, "07", {}, 7, 1},
        {"a pause starts a new number", 500, 1, 1, "25", {{1, 1500}}, 5, 1},
        {"a short pause does not", 500, 1, 1, "25", {{1, 900}}, 25, 25},
        {"another key in between starts anew", 500, 1, 1, "2\n5", {}, 5, 1},
        {"a short list", 48, 1, 1, "49", {}, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameList names(c.count);
        FakeConsole console(c.keys);
        console.pauses = c.pauses;
        ScreenModel screen = afterKeys(names, c.entry, c.first, console);
        EXPECT_EQ(names.list.cursor + 1, c.wantEntry);
        EXPECT_EQ(names.list.top + 1, c.wantFirst);
        int cursorRow = 5 + c.wantEntry - c.wantFirst;
        EXPECT_EQ(screenRow(screen, 5), pageLine(c.wantFirst, names.names[c.wantFirst - 1]));
        EXPECT_EQ(screenRow(screen, cursorRow), pageLine(c.wantEntry, names.names[c.wantEntry - 1]));
        for (int row = 5; row < 25; ++row)
            EXPECT_EQ(screenAttribute(screen, row, 6),
                      row == cursorRow ? CellAttribute::Highlight : CellAttribute::Normal)
                << row;
    }
}

TEST(ListView, SearchFindsTheNextNameThatHoldsTheText) {
    NameList names;
    names.names[29] = "雑談ボード";
    names.names[59] = "趣味の雑談";
    names.names[10] = "ゲ";     // 0x83 0x51: its trail byte is the code of "Q"
    names.names[99] = "xqx";
    names.names[199] = "カタカナ";
    for (size_t i = 0; i < names.names.size(); ++i) names.items[i] = names.names[i].c_str();
    struct Case {
        const char* what;
        int16_t entry, first;
        std::string keys;
        int16_t wantEntry, wantFirst;
        const char* note;  // left on row 25
    };
    const Case cases[] = {
        {"a Japanese name on another page", 1, 1, "/雑談\r", 30, 30, ""},
        {"the next one after the current", 30, 30, "/雑談\r", 60, 60, ""},
        {"around the end", 400, 381, "/雑談\r", 30, 30, ""},
        {"\"/\" and Return repeat the last text", 30, 30, "/\r", 60, 60, ""},
        {"never from a trail byte; letters in either case", 1, 1, "/Q\r", 100, 100, ""},
        {"a text within a double-byte name", 1, 1, "/タカ\r", 200, 200, ""},
        {"on the same page", 1, 1, "/NAME7\r", 7, 1, ""},
        {"not found: a note, the cursor stays", 5, 1, "/QQQ\r", 5, 1, "    見つかりません."},
        {"Escape leaves the cursor", 5, 1, "/雑談\x1b", 5, 1, ""},
        {"the next key takes the note away", 5, 1, "/QQQ\r\n", 6, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeConsole console(c.keys);
        ScreenModel screen = afterKeys(names, c.entry, c.first, console);
        EXPECT_EQ(names.list.cursor + 1, c.wantEntry);
        EXPECT_EQ(names.list.top + 1, c.wantFirst);
        EXPECT_EQ(screenRow(screen, 5), pageLine(c.wantFirst, names.names[c.wantFirst - 1]));
        EXPECT_TRUE(screenSpanHas(screen, 5 + c.wantEntry - c.wantFirst, 6, 2, CellAttribute::Highlight));
        EXPECT_EQ(screenRow(screen, 25), c.note);
    }
}

TEST(ListView, SearchIsTypedOnTheNoteRow) {
    NameList names;
    FakeConsole console("/AB");
    ScreenModel screen = afterKeys(names, 1, 1, console);
    EXPECT_EQ(screenText(screen, 25, 1, 12), "    検索:[AB");
    EXPECT_TRUE(screenSpanHas(screen, 25, 5, 5, CellAttribute::Red));
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_EQ(screen.row, 24);
    EXPECT_EQ(screen.column, 12);
}

TEST(ListView, On24RowsTheSearchStandsOverTheLastLineWhichComesBack) {
    struct Case {
        const char* what;
        std::string keys;
        std::string row24;
    };
    const Case cases[] = {
        {"the prompt over line 20", "/AB", "    検索:[AB"},
        {"line 20 back after Escape", "/AB\x1b", "  20 NAME20"},
        {"not found: the note over line 20", "/QQQ\r", "    見つかりません."},
        {"line 20 back with the next key", "/QQQ\r\n", "  20 NAME20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameList names;
        FakeConsole console(c.keys);
        console.rows = 24;
        ScreenModel screen = afterKeys(names, 1, 1, console);
        EXPECT_EQ(screenText(screen, 24, 1, static_cast<int>(c.row24.size())), c.row24);
        EXPECT_EQ(screenRow(screen, 25), "");
    }
    // After the search the key line is the list's again.
    EXPECT_STREQ(currentKeyHint(), ListKeyHint);
}

// Entries that point into configuration fields are read no further than
// their field and never send a control code.
TEST(ListView, FieldEntriesAreBoundedAndHarmless) {
    char fields[PageLines][8];
    std::memset(fields, 'F', sizeof fields);                  // no NUL anywhere
    std::memcpy(fields[1], "\x1b[2J\x07\tA", 8);             // sequences and controls
    std::memcpy(fields[2], "ABCDEF\x82\x60", 8);             // a whole character at the end
    std::memcpy(fields[3], "ABCDEFG\x82", 8);                // its trail byte is past the field
    std::memcpy(fields[4], "AB\x82\x0d" "CD\0", 7);          // a lead byte before a control
    const char* items[PageLines];
    for (int i = 0; i < PageLines; ++i) items[i] = fields[i];
    ListView list;
    initListView(list, "題", "Num.", items, PageLines);
    list.itemSize = sizeof fields[0];
    list.cursor = list.shownCursor = 5;
    ScreenModel screen;
    feedScreen(screen, drawn(list));
    EXPECT_EQ(screenRow(screen, 5), "   1 FFFFFFFF");
    EXPECT_EQ(screenRow(screen, 6), "   2 ?[2J? A");
    EXPECT_EQ(screenRow(screen, 7), "   3 ABCDEFＡ");
    EXPECT_EQ(screenRow(screen, 8), "   4 ABCDEFG");
    EXPECT_EQ(screenRow(screen, 9), "   5 AB??CD");
}

}  // namespace
