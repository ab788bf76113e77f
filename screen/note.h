// The red notes of setup: one line that tells the operator what just
// happened (a save that failed, a choice refused, a search prompt), on
// row 25 at column 5, where a terminal shows the key line, until the next
// full redraw. A terminal of 24 rows has no row 25: there the note goes to
// the row that the screen drawn last keeps free (below a menu's items; over
// the last line of a list, which comes back with the next redraw).
#pragma once

#include <cstdint>

// Where a note starts, 0-based for moveTo: row 25, column 5.
constexpr int16_t NoteColumn = 4;
constexpr int16_t NoteRow = 24;

// Writes `text` (a text of the program) as a note: in red, attributes reset
// after it, cut to the row. The console cursor stands after it.
void showNote(const char* text);

// The columns a note may take on the row where notes go now; a longer one
// is cut.
int noteColumns();

// Erases the note row.
void clearNote();

// The 0-based row for notes on a terminal without row 25; the widgets'
// full redraws set it.
void placeNotesAt(int16_t row);

// Whether notes go elsewhere than row 25 (a terminal of 24 rows), so that
// a note stands over what the screen drew there.
bool notesAboveRow25();
