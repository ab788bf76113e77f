// The red notes of setup: one line under the screen's last row of items,
// shown until the next full redraw.
#pragma once

#include <cstdint>

// Where a note starts, 0-based for moveTo: row 25, column 5.
constexpr int16_t NoteColumn = 4;
constexpr int16_t NoteRow = 24;

// Writes `text` (a text of the program) as a note: in red, attributes reset
// after it, cut to the row.
void showNote(const char* text);

// Erases the note row.
void clearNote();
