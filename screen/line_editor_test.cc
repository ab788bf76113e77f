#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "screen/field_editor.h"
#include "screen/selection_menu.h"
#include "testing/fake_console.h"
#include "testing/screen_model.h"

namespace {

// Keys: the bytes of a text, one code each, then terminal keys.
struct Keys {
    std::vector<int16_t> codes;
    Keys& type(const std::string& text) {
        for (char byte : text) codes.push_back(static_cast<uint8_t>(byte));
        return *this;
    }
    Keys& key(int16_t code, int times = 1) {
        for (int i = 0; i < times; ++i) codes.push_back(code);
        return *this;
    }
};
Keys type(const std::string& text) { return Keys().type(text); }
Keys key(int16_t code, int times = 1) { return Keys().key(code, times); }

struct EditRow {
    const char* name;
    const char* start;
    int16_t maxLength;
    Keys keys;
    const char* text;  // afterwards
    int16_t cursor;    // afterwards, in bytes
    int bells;         // keys refused
};

// Every key of the line editor, on texts with double-byte characters among
// the single-byte ones.
TEST(LineEditor, KeysEditTheLineAtTheCursor) {
    const EditRow rows[] = {
        {"typing appends at the end", "AB", 8, type("cd"), "ABcd", 4, 0},
        {"Left moves back by one character", "C:\\BBS", 8, key(KeyLeft, 3).type("X"), "C:\\XBBS", 4, 0},
        {"a double-byte character is one step", "あいう", 8, key(KeyLeft, 2).type("x"), "あxいう", 3, 0},
        {"Left at the start stays", "A", 8, key(KeyLeft, 3).type("x"), "xA", 1, 0},
        {"Right past a double-byte character", "あいう", 8, key(KeyHome).key(KeyRight).type("x"), "あxいう", 3, 0},
        {"Right at the end stays", "AB", 8, key(KeyRight, 2), "AB", 2, 0},
        {"C: to D: without retyping", "C:\\BBS\\MAIL", 32, key(KeyHome).key(KeyDelete).type("D"), "D:\\BBS\\MAIL", 1, 0},
        {"Home and End", "abc", 8, key(KeyHome).type("1").key(KeyEnd).type("2"), "1abc2", 5, 0},
        {"Ctrl-A and Ctrl-E", "abc", 8, key(KeyControlA).type("1").key(KeyControlE).type("2"), "1abc2", 5, 0},
        {"Backspace before the cursor, a double-byte character whole", "aあb", 8,
         key(KeyLeft).key(KeyBackspace), "ab", 1, 0},
        {"Backspace at the start does nothing", "ab", 8, key(KeyHome).key(KeyBackspace), "ab", 0, 0},
        {"Delete under the cursor, a double-byte character whole", "aあb", 8,
         key(KeyHome).key(KeyRight).key(KeyDelete), "ab", 1, 0},
        {"Ctrl-D as Delete, nothing at the end", "ab", 8, key(KeyControlD).key(KeyHome).key(KeyControlD), "b", 0, 0},
        {"Ctrl-U to the start", "C:\\OLD\\MAIL", 32, key(KeyLeft, 4).key(KeyControlU), "MAIL", 0, 0},
        {"Ctrl-K to the end", "C:\\OLD\\MAIL", 32, key(KeyLeft, 4).key(KeyControlK), "C:\\OLD\\", 7, 0},
        {"Ctrl-W the word before, blanks first", "ATZ  ATH0  ", 32, key(KeyControlW), "ATZ  ", 5, 0},
        {"Ctrl-W stops at a full-width space", "名前　ログ", 32, key(KeyControlW), "名前　", 6, 0},
        {"Ctrl-W at the start does nothing", "ab", 8, key(KeyHome).key(KeyControlW), "ab", 0, 0},
        {"typed at the width limit: refused with the bell", "ABCD", 4, type("E"), "ABCD", 4, 1},
        {"a double-byte character with one byte of room is refused whole", "ABC", 4, type("あ"), "ABC", 3, 1},
        {"after a refusal, what fits is taken", "ABC", 4, type("あd"), "ABCd", 4, 1},
        {"insert in the middle within the limit", "ABCD", 5, key(KeyLeft, 2).type("xy"), "ABxCD", 3, 1},
        {"Tab is a character", "a", 8, key(KeyTab).type("b"), "a\tb", 3, 0},
        {"a lead byte followed by a key is dropped", "a", 8, type("\x82").key(KeyLeft), "a", 0, 0},
        {"Up, Down and other keys do nothing", "ab", 8, key(KeyUp).key(KeyDown).key(KeyPageUp), "ab", 2, 0},
        {"a text longer than the width keeps all, takes nothing more", "ABCDEFGHIJ", 4,
         type("X").key(KeyHome).key(KeyDelete), "BCDEFGHIJ", 0, 1},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.name);
        LineEdit edit;
        startLineEdit(edit, row.start, static_cast<int16_t>(std::strlen(row.start)), row.maxLength, false);
        int bells = 0;
        for (int16_t code : row.keys.codes) {
            LineKey result = takeLineKey(edit, code);
            EXPECT_TRUE(result == LineKey::Edited || result == LineKey::Refused);
            if (result == LineKey::Refused) ++bells;
        }
        EXPECT_EQ(std::string(edit.text, static_cast<size_t>(edit.length)), row.text);
        EXPECT_EQ(edit.cursor, row.cursor);
        EXPECT_EQ(bells, row.bells);
        EXPECT_EQ(takeLineKey(edit, KeyReturn), LineKey::Commit);
        EXPECT_EQ(takeLineKey(edit, KeyEscape), LineKey::Cancel);
    }
}

// The number editor starts from the present value: a digit typed first
// replaces it; any other key first edits it. Only digits are typed.
TEST(LineEditor, TheNumberEditorStartsWithThePresentValue) {
    const EditRow rows[] = {
        {"Return at once keeps the value", "0012", 4, Keys(), "0012", 4, 0},
        {"a digit first replaces it", "0012", 4, type("7"), "7", 1, 0},
        {"then digits append", "0012", 4, type("42"), "42", 2, 0},
        {"Backspace first edits it", "0012", 4, key(KeyBackspace).type("5"), "0015", 4, 0},
        {"Left first, then a digit inserts", "12", 4, key(KeyLeft).type("3"), "132", 2, 0},
        {"a letter is refused and keeps the value", "12", 4, type("a5"), "125", 3, 1},
        {"no more digits than the width", "1", 1, type("23"), "2", 1, 1},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.name);
        LineEdit edit;
        startLineEdit(edit, row.start, static_cast<int16_t>(std::strlen(row.start)), row.maxLength, true);
        int bells = 0;
        for (int16_t code : row.keys.codes)
            if (takeLineKey(edit, code) == LineKey::Refused) ++bells;
        EXPECT_EQ(std::string(edit.text, static_cast<size_t>(edit.length)), row.text);
        EXPECT_EQ(edit.cursor, row.cursor);
        EXPECT_EQ(bells, row.bells);
    }
}

// A paste goes in as typed at the cursor; a line end ends what is taken;
// what does not fit is cut at a whole character and counted.
TEST(LineEditor, APasteIsTakenUpToTheLineEndAndWhatDoesNotFitIsCounted) {
    const struct {
        const char* name;
        const char* start;
        int16_t maxLength;
        std::string paste;
        const char* text;
        size_t dropped;
    } rows[] = {
        {"fits", "", 32, "C:\\BBS\\MAIL", "C:\\BBS\\MAIL", 0},
        {"at the cursor", "AD", 8, "BC", "ABCD", 0},
        {"a trailing line end is no loss", "", 8, "ABC\r\n", "ABC", 0},
        {"a line end ends what is taken", "", 8, "AB\nCDE", "AB", 3},
        {"longer than the field: cut, the rest counted", "", 32, std::string(303, 'p'),
         "pppppppppppppppppppppppppppppppp", 271},
        {"cut at a whole character", "", 5, "あいう", "あい", 2},
        {"control bytes left out, Tab kept", "", 8, "a\x01\tb", "a\tb", 0},
        {"digits only into a number", "", 4, "12a3", "12", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LineEdit edit;
        startLineEdit(edit, row.start, static_cast<int16_t>(std::strlen(row.start)), row.maxLength,
                      std::string(row.name) == "digits only into a number");
        if (std::string(row.name) == "at the cursor") takeLineKey(edit, KeyLeft);
        EXPECT_EQ(takeLinePaste(edit, row.paste), row.dropped);
        EXPECT_EQ(std::string(edit.text, static_cast<size_t>(edit.length)), row.text);
    }
}

// In a row too narrow for the text, the window holds the cursor's
// character, "<" and ">" say that more lies before and after it.
TEST(LineEditor, AWindowKeepsTheCursorInSight) {
    LineEdit edit;
    std::string text = "0123456789ABCDEFGHIJ";  // 20 columns in a room of 10
    startLineEdit(edit, text.c_str(), 20, 32, false);
    LineWindow end = lineWindow(edit, 10, 0);
    EXPECT_TRUE(end.cutBefore);
    EXPECT_FALSE(end.cutAfter);
    EXPECT_EQ(end.to - end.from, 9);
    EXPECT_EQ(end.cursorColumn, 10);
    for (int i = 0; i < 20; ++i) takeLineKey(edit, KeyLeft);
    LineWindow start = lineWindow(edit, 10, end.from);
    EXPECT_EQ(start.from, 0);
    EXPECT_FALSE(start.cutBefore);
    EXPECT_TRUE(start.cutAfter);
    EXPECT_EQ(start.cursorColumn, 0);
    EXPECT_EQ(start.width, 10);
    // Moving right within the window keeps it where it is.
    for (int i = 0; i < 5; ++i) takeLineKey(edit, KeyRight);
    EXPECT_EQ(lineWindow(edit, 10, 0).from, 0);
}

// The editor on a terminal's screen: what the row shows, where the cursor
// stands, the bell, and the note of a paste that did not fit.
struct OnScreen {
    ScreenModel screen;
    std::string field;
};

OnScreen editOnTerminal(const char* start, int16_t width, FakeConsole& console, bool number = false) {
    OnScreen result;
    char field[EditorBufferSize] = {};
    std::strcpy(field, start);
    console.actAsTerminal();
    {
        ScopedConsoleDevice scope(console);
        moveToValueColumn(1);
        drawFieldFrame(width);
        try {
            if (number) editNumber(field, width);
            else editText(field, width);
        } catch (const BreakRequested&) {
        }
    }
    result.field = field;
    result.screen.terminalFace = true;
    feedScreen(result.screen, console.output);
    return result;
}

TEST(LineEditor, OnATerminalTheRowShowsTheTextAndTheCursor) {
    FakeConsole moved(std::string("X"));
    moved.keys.clear();
    moved.typeTerminalKey(KeyHome);
    moved.keys += "D";
    moved.typeTerminalKey(KeyDelete);
    OnScreen home = editOnTerminal("C:\\BBS", 32, moved);
    EXPECT_EQ(screenText(home.screen, 6, 41, 10), "[D:\\BBS___");
    EXPECT_EQ(home.screen.column, 42);  // 0-based: after the "D"
    EXPECT_TRUE(home.screen.cursorVisible);

    FakeConsole committed(std::string("\x08\r"));
    OnScreen shorter = editOnTerminal("ABC", 8, committed);
    EXPECT_EQ(shorter.field, "AB");
    EXPECT_EQ(screenText(shorter.screen, 6, 41, 10), "[AB______]");
    EXPECT_FALSE(shorter.screen.cursorVisible);

    FakeConsole refused(std::string("XY"));
    OnScreen full = editOnTerminal("ABCD", 4, refused);
    EXPECT_EQ(full.screen.bells, 2);
    EXPECT_EQ(full.field, "ABCD");

    // A path too long for the row: its end behind "<", the cursor after it.
    FakeConsole longPath;
    OnScreen scrolled = editOnTerminal(std::string(60, 'P').c_str(), 32, longPath);
    EXPECT_EQ(screenText(scrolled.screen, 6, 42, 2), "<P");
    EXPECT_EQ(scrolled.screen.column, 79);

    // A paste longer than the field: cut, and said on the note row; the
    // console cursor is back in the field.
    FakeConsole pasted;
    pasted.typePaste(std::string(303, 'q'));
    OnScreen cut = editOnTerminal("", 8, pasted);
    EXPECT_EQ(screenText(cut.screen, 6, 41, 10), "[qqqqqqqq]");
    EXPECT_EQ(screenRow(cut.screen, 25), "    貼り付けた文字のうち295バイトは入りませんでした.");
    EXPECT_EQ(cut.screen.row, 5);
    EXPECT_EQ(cut.screen.column, 49);
    EXPECT_EQ(cut.screen.bells, 0);

    // The number editor shows the present value.
    FakeConsole number(std::string("\r"));
    OnScreen kept = editOnTerminal("0012", 4, number, true);
    EXPECT_EQ(kept.field, "0012");
    EXPECT_EQ(screenText(kept.screen, 6, 41, 6), "[0012]");
}

// The raw face keeps the PC-98 editor: Left's code deletes there, and a
// number starts empty.
TEST(LineEditor, TheRawFaceKeepsThePc98Editors) {
    char field[EditorBufferSize] = "0012";
    FakeConsole console(std::string("\r"));
    ScopedConsoleDevice scope(console);
    editNumber(field, 4);
    EXPECT_STREQ(field, "");
    EXPECT_EQ(console.output, "\x1b[>5l\x1b[>5h");
}

}  // namespace
