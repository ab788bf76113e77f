#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/selection_menu.h"
#include "testing/fake_console.h"
#include "testing/screen_model.h"

namespace {

struct Edit {
    std::string field;   // field afterwards
    int16_t length;      // what the editor returned
    std::string output;  // what it wrote
};

Edit runEditor(int16_t (*editor)(char*, int16_t), const std::string& start, int16_t maxLength,
               const std::string& keys) {
    char field[EditorBufferSize + 8];
    std::memset(field, '#', sizeof field);
    std::memcpy(field, start.c_str(), start.size() + 1);
    FakeConsole console(keys);
    ScopedConsoleDevice scope(console);
    int16_t length = editor(field, maxLength);
    EXPECT_TRUE(console.keysUsedUp());
    return {field, length, console.output};
}

TEST(FieldFrame, PutsBracketsUnderscoresAndBackspaces) {
    FakeConsole console;
    ScopedConsoleDevice scope(console);
    drawFieldFrame(3);
    EXPECT_EQ(console.output, "[___]\x08\x08\x08\x08");
}

TEST(EditText, KeysEditTheWorkCopy) {
    struct Case {
        const char* start;
        int16_t maxLength;
        std::string keys;
        const char* field;
        int16_t length;
    };
    const Case cases[] = {
        {"ABC", 8, "\r", "ABC", 3},
        {"ABC", 8, "DE\x1b", "ABC", 5},  // Escape leaves the field as it was
        {"ABC", 8, "\x08\x08X\r", "AX", 2},
        {"", 8, "\x08\x08\r", "", 0},
        {"あい", 8, "\x08\r", "あ", 2},  // a double-byte character goes whole
        {"Aｱ", 8, "\x08\r", "A", 1},     // a half-width katakana is one byte
        {"", 18, "ああああああああああ\r", "あああああああああ", 18},  // 18 bytes take 9
        {"", 8, "A\tB\r", "A\tB", 3},
        {"", 8, "\x7f\xb1\xdf~ \r", "\x7f\xb1\xdf~ ", 5},
        {"", 8, std::string("\x00\x0a\x0b\x0c" "A\r", 6), "A", 1},  // other control codes are ignored
        // A present text longer than the frame is kept; nothing is added
        // until Backspace has brought it below the width.
        {"ABCDEFGHIJ", 4, "X\r", "ABCDEFGHIJ", 10},
        {"ABCDEFGHIJ", 4, "X\x08\x08\x08\x08\x08\x08\x08YZ\r", "ABCY", 4},
        // A double-byte character that does not fit whole is refused whole.
        {"ABC", 4, "あ\r", "ABC", 3},
        {"ABC", 4, "あD\r", "ABCD", 4},
        {"ABC", 4, "\x82\r", "ABC", 3},
        {"", 5, "ああああx\r", "ああx", 5},
        {"ABCDEFGHIJ", 4, "あ\x08\x08\x08\x08\x08\x08\x08Q\r", "ABCQ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        Edit edit = runEditor(editText, c.start, c.maxLength, c.keys);
        EXPECT_EQ(edit.field, c.field);
        EXPECT_EQ(edit.length, c.length);
    }
}

TEST(EditText, WritesExactlyTheTypedAndErasedColumns) {
    struct Case {
        const char* start;
        int16_t maxLength;
        const char* keys;
        const char* output;
    };
    const Case cases[] = {
        {"あ", 4, "\x08\r", "あ\x1b[>5l\x08_\x08\x08_\x08\x1b[>5h"},
        {"A", 4, "\x08\x08\r", "A\x1b[>5l\x08_\x08\x1b[>5h"},
        {"ABC", 4, "あ\x1b", "ABC\x1b[>5l\x1b[>5h"},  // neither half is put
        {"", 4, "い\r", "\x1b[>5lい\x1b[>5h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(runEditor(editText, c.start, c.maxLength, c.keys).output, c.output);
    }
}

TEST(EditText, OperatorSeesTheTextInTheFrame) {
    char field[40] = "ABC";
    FakeConsole console("Dあ\x08\x08");
    ScreenModel screen;
    {
        ScopedConsoleDevice scope(console);
        moveToValueColumn(0);
        drawFieldFrame(8);
        EXPECT_THROW(editText(field, 8), BreakRequested);
    }
    feedScreen(screen, console.output);
    EXPECT_EQ(screenRow(screen, 5), std::string(40, ' ') + "[ABC_____]");
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_EQ(screen.column, 44);  // 0-based: after "ABC", where the next character goes

    console.keys += "Xい\x1b";
    {
        ScopedConsoleDevice scope(console);
        console.output.clear();
        moveToValueColumn(0);
        drawFieldFrame(8);
        editText(field, 8);
    }
    feedScreen(screen, console.output);
    EXPECT_EQ(screenRow(screen, 5), std::string(40, ' ') + "[ABCXい__]");
    EXPECT_FALSE(screen.cursorVisible);
    EXPECT_STREQ(field, "ABC");
}

TEST(EditNumber, TakesDigitsOnly) {
    struct Case {
        const char* start;
        int16_t maxLength;
        const char* keys;
        const char* field;
        int16_t length;
    };
    const Case cases[] = {
        {"", 3, "12\r", "12", 2},
        {"77", 3, "\r", "", 0},      // starts empty: Return alone stores the empty text
        {"77", 3, "12\x1b", "77", 2},
        {"", 3, "a-+ \t5x\r", "5", 1},
        {"", 2, "123\r", "12", 2},
        {"", 3, "12\x08" "3\r", "13", 2},
        {"", 3, "\x08\x08" "9\r", "9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Edit edit = runEditor(editNumber, c.start, c.maxLength, c.keys);
        EXPECT_EQ(edit.field, c.field);
        EXPECT_EQ(edit.length, c.length);
    }
}

TEST(EditNumber, ShowsOnlyWhatIsTyped) {
    EXPECT_EQ(runEditor(editNumber, "123", 3, "4\x08\x08\r").output, "\x1b[>5l" "4\x08_\x08\x1b[>5h");
}

// --- Field texts as shown: bounded, harmless, inside the row ---

struct FieldEdit {
    std::string field;   // all fieldSize bytes afterwards
    std::string row;     // row 5 from column 41, as seen
    int column;          // 0-based console column afterwards
    bool overflowed;     // a byte past the field was touched
};

// Edits a field of `start.size()` bytes in the value column of item 0 with a
// frame of `width`, on the screen model.
FieldEdit editInValueColumn(const std::string& start, int16_t width, const std::string& keys) {
    std::string bytes = start + "####";  // guard bytes past the field
    FakeConsole console(keys);
    {
        ScopedConsoleDevice scope(console);
        moveToValueColumn(0);
        drawFieldFrame(width);
        try {
            editFieldText(bytes.data(), start.size(), width, ValueEditColumns);
        } catch (const BreakRequested&) {
        }
    }
    ScreenModel screen;
    feedScreen(screen, console.output);
    std::string row = screenRow(screen, 5);
    return {bytes.substr(0, start.size()), row.size() > 40 ? row.substr(40) : "", screen.column,
            bytes.substr(start.size()) != "####"};
}

TEST(EditFieldText, ShowsTheFieldBoundedAndHarmless) {
    struct Case {
        const char* what;
        std::string start;  // the whole field
        int16_t width;
        std::string keys;
        std::string field;  // afterwards
        std::string row;    // from column 41
    };
    const std::string full(8, 'F');
    const Case cases[] = {
        {"a field without its NUL, kept on Return", full, 7, "\r", full, "[FFFFFFFF"},
        {"a field without its NUL, edited", full, 7, "\x08" "\r", std::string(7, 'F') + '\0', "[FFFFFFF]"},
        {"a lone lead byte at the end is not shown and stays", std::string("ABC\x82\0\0\0\0", 8), 7, "\r",
         std::string("ABC\x82\0\0\0\0", 8), "[ABC____]"},
        {"control bytes are shown, never sent", std::string("A\x1b[2J\x07\t", 7) + '\0', 7, "\r",
         std::string("A\x1b[2J\x07\t", 7) + '\0', "[A?[2J? ]"},
        {"a typed Tab is echoed as a blank", std::string(8, '\0'), 7, "A\tB\r",
         std::string("A\tB\0\0\0\0\0", 8), "[A B____]"},
        {"a typed DEL is echoed as ?", std::string(8, '\0'), 7, "\x7f\r",
         std::string("\x7f\0\0\0\0\0\0\0", 8), "[?______]"},
        {"a lead byte before a control byte", std::string(8, '\0'), 7, "\x82\tZ\r",
         std::string("\x82\tZ\0\0\0\0\0", 8), "[? Z____]"},
        {"a double-byte character typed whole", std::string(8, '\0'), 7, "あ\r",
         std::string("あ\0\0\0\0\0\0", 8), "[あ_____]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldEdit edit = editInValueColumn(c.start, c.width, c.keys);
        EXPECT_EQ(testing::PrintToString(edit.field), testing::PrintToString(c.field));
        EXPECT_EQ(edit.row, c.row);
        EXPECT_FALSE(edit.overflowed);
    }
}

TEST(EditFieldText, LongTextShowsItsLastPartInsideTheRow) {
    std::string path = "C:\\";
    for (int i = 0; path.size() < 100; ++i) path += static_cast<char>('A' + i % 26);
    std::string field = path + std::string(156, '\0');
    // Shown: "<" and the last 37 bytes, the cursor after them in column 80.
    FieldEdit edit = editInValueColumn(field, 32, "");
    EXPECT_EQ(edit.row, "[<" + path.substr(63));
    EXPECT_EQ(edit.column, 79);
    // Backspace scrolls back; at 38 bytes the whole text stands again.
    edit = editInValueColumn(field, 32, std::string(62, '\x08'));
    EXPECT_EQ(edit.row, "[" + path.substr(0, 38));
    EXPECT_EQ(edit.column, 79);
    edit = editInValueColumn(field, 32, std::string(63, '\x08'));
    EXPECT_EQ(edit.row, "[" + path.substr(0, 37));
    edit = editInValueColumn(field, 32, std::string(70, '\x08') + "\r");
    EXPECT_STREQ(edit.field.c_str(), path.substr(0, 30).c_str());
    EXPECT_EQ(edit.row, "[" + path.substr(0, 30) + "__]");
    // A double-byte character is never cut in two by the window.
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "あ";
    edit = editInValueColumn(wide + "A" + std::string(195, '\0'), 32, "");
    EXPECT_EQ(edit.row, "[<" + wide.substr(24) + "A");
    edit = editInValueColumn(wide + std::string(196, '\0'), 32, "");
    EXPECT_EQ(edit.row, "[<" + wide.substr(24));
}

}  // namespace
