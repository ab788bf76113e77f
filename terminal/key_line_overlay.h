// The key line of the terminal face: a hint of the keys that work, shown on
// row 25 of the PC-98 screen where the function-key line of the PC-98 was,
// as long as the program leaves that row blank. Text of the program there
// (a note) takes its place until the row is erased.
#pragma once

#include <string>

#include "terminal/pc98_screen.h"

// Columns of the key line: the last column of row 25 stays free, so that
// no terminal of exactly 25 rows scrolls for it.
constexpr int KeyLineColumns = Pc98Columns - 1;

// Puts `hint` (CP932 text; cut to KeyLineColumns columns, controls shown
// as blanks) on row 25 of `screen` in normal attributes, when that row is
// blank; else leaves the screen as it is.
void overlayKeyLine(Pc98Screen& screen, const std::string& hint);
