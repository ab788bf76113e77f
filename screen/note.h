// Notes of setup: one red line that tells the operator what just happened
// (a save that failed, a choice refused). A note stands on row 25 at
// column 5, where a terminal shows the key line, until the next full
// redraw. A terminal of 24 rows has no row 25: there the note goes to the
// row that the screen drawn last keeps free (below a menu's items; over the
// last line of a list, which comes back with the next redraw).
#pragma once

#include <cstdint>

// Writes `text` (CP932, without attributes) as a note.
void showNote(const char* text);

// The 0-based row for notes on a terminal without row 25; the widgets'
// full redraws set it.
void placeNotesAt(int16_t row);
