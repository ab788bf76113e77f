// "r" in the menu list or the board list: what refers to the entry under
// the cursor, one line per reference (the menu and its field). Return on a
// line opens that menu's form on the field; Escape goes back to the list.
#pragma once

#include "screen/list_view.h"
#include "store/references.h"

extern ListView ReferenceListView;

// Fills ReferenceListView, once at start.
void prepareReferencesScreen();

// The references to entry `number` of `table`, shown over `list`, which is
// drawn again when they are left; none: a note on `list`.
void showReferences(ListView& list, ReferenceTable table, int number);
