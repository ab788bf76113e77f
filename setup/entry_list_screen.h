// The menu list and the board list as opened from the main menu: the screen
// that edits and reorganises its table, one key loop for both.
#pragma once

#include <cstdint>

#include "screen/list_view.h"
#include "store/references.h"

// Runs `list`, the list of `table`, until Escape: its list operations
// (setup/list_commands.h) on the entry under the cursor; "u" through
// `undoAt` with that entry's index, which tells whether the list is to be
// drawn anew; Return through `editAt`, the chosen entry's form, after which
// the cursor stays on that entry. The operations are withdrawn while a
// form runs, as a form may choose in the same list.
void runEntryList(ListView& list, ReferenceTable table, bool (*undoAt)(int16_t index),
                  void (*editAt)(int16_t index));
