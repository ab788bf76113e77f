// The numbered list view: a long table of names, 20 numbered lines a page.
#pragma once

#include <cstdint>

constexpr int16_t PageLines = 20;

// Shown for an entry whose text is empty.
extern const char* const UndefinedEntryMarker;  // "----<未定義>----"

struct ListView {
    const char* title;
    const char* header;        // at most 79 columns
    const char* const* items;  // count entry texts, owned elsewhere
    int16_t count;             // at least PageLines
    int16_t top;               // entry on the first line of the page
    int16_t shownTop;          // top of the page on screen
    int16_t cursor;            // current entry
    int16_t shownCursor;       // entry highlighted on screen
};

void initListView(ListView& list, const char* title, const char* header, const char* const* items,
                  int16_t count);

// Draws title, header and the page at top.
void drawListView(ListView& list);

// Runs the key loop: the chosen index on Return, -1 on Escape.
int16_t selectFromList(ListView& list);

// Shows the moved cursor: the whole page in one write when the page moved,
// else the two lines whose highlight changed.
void updateListView(ListView& list);
