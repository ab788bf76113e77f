// The numbered list view: a long table of names, 20 numbered lines a page.
#pragma once

#include <cstddef>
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
    // Bytes of the configuration field each entry points into, shown
    // bounded and made harmless; 0 for texts of the program.
    size_t itemSize;
    // The record of each entry and its bytes as loaded, recordSize bytes
    // apart: an entry whose record differs is shown underlined on a
    // terminal's screen. Null records: no marks.
    const void* records;
    const void* loadedRecords;
    size_t recordSize;
    // A note stands on the note row, taken away at the next key.
    bool noteShown;
    // "u" returns UndoChosen (where the list edits its entries, not where
    // it only chooses one); set by the caller, false after initListView.
    bool undoKey;
};

// Typed digits jump to an entry number when they follow each other within
// this pause.
constexpr int64_t NumberPauseMilliseconds = 1000;
// Bytes the search text takes.
constexpr int16_t SearchWidth = 38;

// Sets the five given fields, puts top and cursor on the first entry and
// takes the entries as texts of the program (itemSize 0).
void initListView(ListView& list, const char* title, const char* header, const char* const* items,
                  int16_t count);

// Draws title, header and the page at top.
void drawListView(ListView& list);

// Runs the key loop: the chosen index on Return, -1 on Escape, UndoChosen
// on "u" where undoKey is set (the cursor on the entry). Besides the
// line and page keys, digits move the cursor to the entry of the number
// typed so far, and "/" asks on the note row for a text and moves the
// cursor to the next entry whose name holds it ("/" and Return at once:
// the last text again).
int16_t selectFromList(ListView& list);

// Shows the moved cursor: the whole page in one write when the page moved,
// else the two lines whose highlight changed.
void updateListView(ListView& list);

// Shows `text` as a note while the list waits for keys; the next key takes
// it away.
void showListNote(ListView& list, const char* text);
