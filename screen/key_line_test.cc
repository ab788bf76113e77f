#include "screen/key_line.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/field_editor.h"
#include "testing/fake_console.h"

namespace {

TEST(KeyLine, EveryHintFitsTheRowAndNamesTheMenusLabels) {
    FakeConsole console;
    ScopedConsoleDevice scope(console);
    const char* const labels[] = {"0 項目", "0-1 項目", "0-9 項目", "0-9 A 項目", "0-9 A-G 項目"};
    const int16_t counts[] = {1, 2, 10, 11, 17};
    for (int i = 0; i < 5; ++i) {
        setMenuKeyHint(counts[i]);
        EXPECT_NE(console.keyLine.find(labels[i]), std::string::npos) << console.keyLine;
        EXPECT_STREQ(currentKeyHint(), console.keyLine.c_str());
    }
    for (int16_t count = 1; count <= 17; ++count) {
        setMenuKeyHint(count);
        EXPECT_LE(std::string(currentKeyHint()).size(), static_cast<size_t>(KeyHintColumns)) << count;
    }
    // Widths count bytes: a double-byte character takes two columns.
    for (const char* hint : {ListKeyHint, TextFieldKeyHint, NumberFieldKeyHint})
        EXPECT_LE(std::string(hint).size(), static_cast<size_t>(KeyHintColumns)) << hint;
}

TEST(KeyLine, FieldEditorsSetTheirHint) {
    char field[8] = "AB";
    FakeConsole text("\r");
    {
        ScopedConsoleDevice scope(text);
        editText(field, 4);
    }
    EXPECT_EQ(text.keyLine, TextFieldKeyHint);
    FakeConsole number("\x1b");
    {
        ScopedConsoleDevice scope(number);
        editNumber(field, 4);
    }
    EXPECT_EQ(number.keyLine, NumberFieldKeyHint);
    // The raw face's bytes stay the field editor's own.
    EXPECT_EQ(number.output, "\x1b[>5l\x1b[>5h");
}

}  // namespace
