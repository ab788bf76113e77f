// A field edit in a menu's value column: frame, then editor, same width.
#pragma once

#include <cstdint>

// Edits the text `field` in place on the row of menu item `item`, at most
// `width` bytes; the field changes only on Return.
void editTextField(int16_t item, char* field, int16_t width);

// Takes up to `width` digits into `text` on the row of menu item `item`;
// `text` changes only on Return.
void editNumberField(int16_t item, char* text, int16_t width);
