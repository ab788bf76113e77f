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

}  // namespace
