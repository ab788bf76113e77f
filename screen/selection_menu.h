// The selection menu: a title, up to 17 labelled items with an optional
// value column, and a prompt naming the current item's label.
#pragma once

#include <cstdint>

constexpr int MaxMenuItems = 17;

// The 17 key labels, 4 columns each: "  ０" .. "  ９", "　Ａ" .. "　Ｇ".
extern const char* const MenuItemLabels[MaxMenuItems];

struct SelectionMenu {
    const char* title;
    const char* items[MaxMenuItems];   // null after the last item
    const char* values[MaxMenuItems];  // shown at column 41; null shows nothing
    int16_t count;                     // items shown; callers may lower it
    int16_t cursor;                    // current item
    int16_t shownCursor;               // item whose label is highlighted on screen
};

// Copies `items` up to a null pointer (at most 17), clears the values and
// puts the cursor on item 0.
void initSelectionMenu(SelectionMenu& menu, const char* title, const char* const* items);

// Draws the whole menu from row 3 down.
void drawSelectionMenu(SelectionMenu& menu);

// Runs the key loop: the chosen index on Return, 0 on Escape (which also
// puts the remembered cursor back on item 0).
int16_t selectFromMenu(SelectionMenu& menu);

// Moves the console cursor to the value column of `item`'s row.
void moveToValueColumn(int16_t item);

// Moves the highlight from shownCursor to cursor and rewrites the prompt.
void moveMenuHighlight(SelectionMenu& menu);
