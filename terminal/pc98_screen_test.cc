#include "terminal/pc98_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/screen_model.h"

namespace {

Pc98Attribute asPc98(CellAttribute attribute) {
    switch (attribute) {
    case CellAttribute::Highlight:
    case CellAttribute::ReverseGreen: return Pc98Attribute::Green;
    case CellAttribute::ReverseWhite: return Pc98Attribute::White;
    case CellAttribute::Red: return Pc98Attribute::Red;
    case CellAttribute::Normal: break;
    }
    return Pc98Attribute::Normal;
}

// The terminal face's model and the tests' model of the PC-98 screen read
// the same writes the same way: characters, double-byte halves, attributes,
// erasing, wrapping and scrolling at the bottom.
TEST(Pc98Screen, AgreesWithTheTestModelOfTheConsole) {
    const std::vector<std::string> pieces = {
        "\x1b[0m", "\x1b[42m", "\x1b[31m", "\x1b[47m", "\x1b[7;32m", "\x1b[0J", "\x1b[>5h", "\x1b[>5l",
        "\r\n",    "設定",    "ｱｲｳ",     "×",      "ab c",     "\x08",    "\t",        "\x1b[2J",
        "\x1b[>1h", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"};
    std::mt19937 random(7);
    Pc98Screen screen;
    ScreenModel model;
    for (int i = 0; i < 3000; ++i) {
        std::string writes;
        if (random() % 3 == 0)
            writes = "\x1b[" + std::to_string(1 + random() % 25) + ";" + std::to_string(1 + random() % 80) + "H";
        writes += pieces[random() % pieces.size()];
        feedPc98Screen(screen, writes.data(), writes.size());
        feedScreen(model, writes);
        ASSERT_EQ(screen.row, model.row) << i;
        ASSERT_EQ(screen.column, model.column) << i;
        ASSERT_EQ(screen.cursorVisible, model.cursorVisible) << i;
    }
    for (int r = 0; r < Pc98Rows; ++r) {
        for (int c = 0; c < Pc98Columns; ++c) {
            const Pc98Cell& cell = screen.cells[r][c];
            const ScreenCell& expected = model.cells[r][c];
            EXPECT_EQ(cell.kind == CellKind::WideLead, expected.wideStart) << r << "," << c;
            EXPECT_EQ(cell.kind == CellKind::WideTrail, expected.wideEnd) << r << "," << c;
            if (cell.kind != CellKind::WideTrail) {
                EXPECT_EQ(cell.bytes[0], expected.byte) << r << "," << c;
            }
            if (cell.kind == CellKind::WideLead) {
                EXPECT_EQ(cell.bytes[1], model.cells[r][c + 1].byte) << r << "," << c;
            }
            EXPECT_EQ(cell.attribute, asPc98(expected.attribute)) << r << "," << c;
        }
    }
}

TEST(Pc98Screen, SequencesTheScreensNeverWriteChangeNothing) {
    Pc98Screen screen;
    const std::string writes = "ab\x1b[6n\x1b[?25h\x1b" "Mc\x1b[99;99H!\x1b[0;0H?";
    feedPc98Screen(screen, writes.data(), writes.size());
    EXPECT_EQ(std::string(1, screen.cells[0][0].bytes[0]), "?");  // "\x1b[0;0H" is row 1, column 1
    EXPECT_EQ(screen.cells[0][1].bytes[0], 'b');
    EXPECT_EQ(screen.cells[0][2].bytes[0], 'c');  // "\x1bM" dropped whole, "c" stays text
    EXPECT_EQ(screen.cells[24][79].bytes[0], '!');  // moves beyond the screen stop at its edge
    EXPECT_TRUE(screen.cursorVisible);
}

}  // namespace
