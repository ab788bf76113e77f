#include "terminal/key_line_overlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Row 25 as text (CP932), trailing blanks removed.
std::string bottomRow(const Pc98Screen& screen) {
    std::string text;
    for (const Pc98Cell& cell : screen.cells[Pc98Rows - 1]) {
        if (cell.kind == CellKind::WideLead) text.append(cell.bytes, 2);
        else if (cell.kind == CellKind::Single) text += cell.bytes[0];
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

Pc98Screen screenFrom(const std::string& bytes) {
    Pc98Screen screen;
    feedPc98Screen(screen, bytes.data(), bytes.size());
    return screen;
}

TEST(KeyLineOverlay, HintOnABlankRow25Only) {
    const struct {
        const char* what;
        std::string writes;
        std::string hint;
        std::string row25;
    } cases[] = {
        {"blank row: the hint", "\x1b[3;5Hmenu", "↑↓ 移動  Enter 決定", "↑↓ 移動  Enter 決定"},
        {"a note keeps its row", "\x1b[25;5H\x1b[31mnote\x1b[0m", "KEYS", "    note"},
        {"row erased: the hint again", "\x1b[25;5Hnote\x1b[3;1H\x1b[0J", "KEYS", "KEYS"},
        {"cut before the last column", "", std::string(85, 'x'), std::string(79, 'x')},
        {"a double-byte character that would reach column 80 left out",
         "", std::string(78, 'x') + "移", std::string(78, 'x')},
        {"controls shown as blanks", "", "a\tb", "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pc98Screen screen = screenFrom(c.writes);
        overlayKeyLine(screen, c.hint);
        EXPECT_EQ(bottomRow(screen), c.row25);
        EXPECT_EQ(screen.cells[Pc98Rows - 1][Pc98Columns - 1].bytes[0], ' ');
    }
}

}  // namespace
