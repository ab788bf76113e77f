// The selection menu: a title, up to 17 labelled items with an optional
// value column, and a prompt naming the current item's label.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/keys.h"

constexpr int MaxMenuItems = 17;

// The value column, 0-based: "[" here, the value text from the next column.
constexpr int16_t ValueColumn = 40;
// Columns a value text may take between its brackets: "]" stays on the row.
constexpr int ValueTextColumns = ScreenColumns - ValueColumn - 2;

// The 17 key labels, 4 columns each: "  ０" .. "  ９", "　Ａ" .. "　Ｇ".
extern const char* const MenuItemLabels[MaxMenuItems];

struct SelectionMenu {
    const char* title;
    const char* items[MaxMenuItems];   // null after the last item
    const char* values[MaxMenuItems];  // shown at column 41; null shows nothing
    // Bytes of the configuration field that a value points into, which the
    // menu shows bounded and made harmless; 0 for a text of the program.
    size_t valueSizes[MaxMenuItems];
    // Values that differ from what was loaded, set by the screens before a
    // draw: a terminal's screen shows them underlined.
    bool marked[MaxMenuItems];
    // "u" returns UndoChosen (a settings screen; not where the menu only
    // chooses); set by the caller, false after initSelectionMenu.
    bool undoKey;
    int16_t count;                     // items shown; callers may lower it
    int16_t cursor;                    // current item
    int16_t shownCursor;               // item whose label is highlighted on screen
};

// Copies `items` up to a null pointer (at most 17), clears the values and
// puts the cursor on item 0.
void initSelectionMenu(SelectionMenu& menu, const char* title, const char* const* items);

// Points value `item` at a configuration field of `size` bytes.
void pointValueAtField(SelectionMenu& menu, int16_t item, const char* field, size_t size);

// Points value `item` at a text of the program (constant or formatted by a
// screen), which may carry attribute sequences.
void pointValueAtText(SelectionMenu& menu, int16_t item, const char* text);

// Draws the whole menu from row 3 down.
void drawSelectionMenu(SelectionMenu& menu);

// Runs the key loop: the chosen index on Return, 0 on Escape (which also
// puts the remembered cursor back on item 0), UndoChosen on "u" where
// undoKey is set (the cursor stays).
int16_t selectFromMenu(SelectionMenu& menu);

// Moves the console cursor to the value column of `item`'s row.
void moveToValueColumn(int16_t item);

// Moves the highlight from shownCursor to cursor and rewrites the prompt.
void moveMenuHighlight(SelectionMenu& menu);
