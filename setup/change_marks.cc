#include "setup/change_marks.h"

#include "setup/loaded_state.h"

void markField(SelectionMenu& menu, int16_t item, const void* field, size_t size) {
    menu.marked[item] = changedSinceLoad(field, size);
}

void markBits(SelectionMenu& menu, int16_t item, const void* field, uint16_t mask) {
    menu.marked[item] = bitsChangedSinceLoad(field, mask);
}
