// In-place editors of a text or a number in a menu's value column.
#pragma once

#include <cstdint>

// Largest text an editor holds, terminator included.
constexpr int EditorBufferSize = 256;

// Puts "[", width underscores, "]" and width + 1 backspaces, so the console
// cursor stands on the first underscore.
void drawFieldFrame(int16_t width);

// Edits the NUL-terminated `field` (at least maxLength + 1 bytes), starting
// from its text. The field changes only on Return. Returns the edited length.
int16_t editText(char* field, int16_t maxLength);

// Takes up to maxLength digits, starting empty. The field changes only on
// Return. Returns the number of digits typed.
int16_t editNumber(char* field, int16_t maxLength);
