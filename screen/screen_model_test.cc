// The screen model itself: a wrong model would make every screen test lie.
#include "testing/screen_model.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ScreenModel, PlacesTextAndDoubleByteCharactersInCells) {
    ScreenModel screen;
    feedScreen(screen, "\x1b[2J\x1b[3;5H設定A\x1b[25;79Hxy");
    EXPECT_EQ(screenRow(screen, 3), "    設定A");
    EXPECT_EQ(screenText(screen, 3, 5, 4), "設定");
    EXPECT_EQ(screenText(screen, 3, 9, 1), "A");
    EXPECT_EQ(screenText(screen, 25, 79, 2), "xy");
    EXPECT_EQ(screen.row, 24);
    EXPECT_EQ(screen.column, 80);  // past the last column until the next character
}

TEST(ScreenModel, ControlBytesMoveTheCursor) {
    ScreenModel screen;
    feedScreen(screen, "ab\tc\r\nde\x08X\t\x08Y");
    EXPECT_EQ(screenRow(screen, 1), "ab      c");
    EXPECT_EQ(screenRow(screen, 2), "dX     Y");
    EXPECT_EQ(screen.column, 8);
}

TEST(ScreenModel, LeadByteWaitsForItsTrailAcrossWrites) {
    ScreenModel screen;
    feedScreen(screen, "\x82");
    EXPECT_EQ(screenRow(screen, 1), "");
    feedScreen(screen, "\xa0");
    EXPECT_EQ(screenRow(screen, 1), "あ");
    EXPECT_EQ(screen.column, 2);
    // Overwriting one half blanks the other half.
    feedScreen(screen, "\x08_");
    EXPECT_EQ(screenRow(screen, 1), " _");
}

TEST(ScreenModel, SequencesSetModesAttributesAndErase) {
    ScreenModel screen;
    feedScreen(screen, "\x1b[>1h\x1b[>5h");
    EXPECT_FALSE(screen.functionKeyLine);
    EXPECT_FALSE(screen.cursorVisible);
    feedScreen(screen, "\x1b[47mA\x1b[7;32mB\x1b[42mC\x1b[31mD\x1b[0mE");
    const CellAttribute expected[] = {CellAttribute::ReverseWhite, CellAttribute::ReverseGreen,
                                      CellAttribute::Highlight, CellAttribute::Red,
                                      CellAttribute::Normal};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(screenAttribute(screen, 1, i + 1), expected[i]) << i;
    feedScreen(screen, "\r\nline two\r\nline three\x1b[2;5H\x1b[0J");
    EXPECT_EQ(screenRow(screen, 1), "ABCDE");
    EXPECT_EQ(screenRow(screen, 2), "line");
    EXPECT_EQ(screenRow(screen, 3), "");
    feedScreen(screen, "\x1b[>1l\x1b[>5l\x1b[2J");
    EXPECT_TRUE(screen.functionKeyLine);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_EQ(screenRow(screen, 1), "");
    EXPECT_EQ(screen.row, 0);
    EXPECT_EQ(screen.column, 0);
}

TEST(ScreenModel, LineFeedOnTheLastRowScrolls) {
    ScreenModel screen;
    feedScreen(screen, "top\x1b[25;1Hbottom\r\n");
    EXPECT_EQ(screenRow(screen, 1), "");
    EXPECT_EQ(screenRow(screen, 24), "bottom");
    EXPECT_EQ(screen.row, 24);
}

TEST(ScreenModel, SequencesTheConsoleDoesNotKnowFailTheTest) {
    const char* const wrong[] = {"\x1b[1m", "\x1b[H", "\x1b[0;1H", "\x1b[26;1H", "\x1b[3;81H",
                                 "\x1b[?25l", "\x1bM", "\x07", "\x82\r", "\x1b[4m", "\x1b[s"};
    for (const char* bytes : wrong) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        ScreenModel screen;
        EXPECT_NONFATAL_FAILURE(feedScreen(screen, bytes), "");
    }
    // The terminal face's own: the bell, the mark and the kept cursor.
    ScreenModel terminal;
    terminal.terminalFace = true;
    feedScreen(terminal, "\x1b[3;5H\x1b[s\x1b[25;1HN\x1b[u\x1b[4mAB\x1b[0mC\a");
    EXPECT_EQ(terminal.bells, 1);
    EXPECT_EQ(screenRow(terminal, 3), "    ABC");
    EXPECT_TRUE(screenUnderlined(terminal, 3, 6));
    EXPECT_FALSE(screenUnderlined(terminal, 3, 7));
}

}  // namespace
