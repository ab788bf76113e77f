// A field edit in a menu's value column: frame, then editor, same width.
#pragma once

#include <cstddef>
#include <cstdint>

// Edits the text `field` of `fieldSize` bytes in place on the row of menu
// item `item`, at most `width` bytes; the field changes only on Return.
void editTextField(int16_t item, char* field, size_t fieldSize, int16_t width);

template <size_t Size>
void editTextField(int16_t item, char (&field)[Size], int16_t width) {
    editTextField(item, field, Size, width);
}

// Takes up to `width` digits into `text` on the row of menu item `item`;
// `text` changes only on Return.
void editNumberField(int16_t item, char* text, int16_t width);
