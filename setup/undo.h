// "u": a value of a settings screen, or an entry of the menu or board list,
// taken back to what was loaded, after a yes/no question that names it. A
// value or entry that is as loaded is said so in a note, and nothing is
// asked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/list_view.h"
#include "screen/selection_menu.h"

// The question: item 0 "いいえ", item 1 "はい", Escape as "いいえ".
extern SelectionMenu UndoMenu;

// Fills UndoMenu, once at start.
void prepareUndoMenu();

// Bytes of the configuration that make one value: a field, or the bits
// `mask` of a 16-bit field (mask 0: the whole `size` bytes).
struct UndoSpan {
    void* field;
    size_t size;
    uint16_t mask = 0;
};

// "u" on the value `what` (CP932, a text of the program) made of `count`
// spans. Whether the question was asked, so that the screen is to be drawn
// anew; false after the note that the value is as loaded (the screen
// stands as it was).
bool undoValue(const char* what, const UndoSpan* spans, size_t count);

// "u" on an entry of `list`: the record of `size` bytes at `record`, named
// `what` (a text of the program) and `name` (its name field of `nameSize`
// bytes). Whether the question was asked; else the note stands until the
// next key of the list.
bool undoEntry(ListView& list, const char* what, const char* name, size_t nameSize, void* record, size_t size);
