// The red note of setup on the bottom row: what went wrong with the last
// action, shown under the main menu.
#pragma once

// Writes `text` in red at row 25, column 5, and resets the attributes.
void showNote(const char* text);
