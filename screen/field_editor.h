// In-place editors of a text or a number in a menu's value column.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/selection_menu.h"

// Largest text an editor holds, terminator included.
constexpr int EditorBufferSize = 256;

// Columns from the first column of a value text to the end of the row: an
// editor in the value column shows its text there.
constexpr int16_t ValueEditColumns = ScreenColumns - ValueColumn - 1;

// Puts "[", width underscores, "]" and width + 1 backspaces, so the console
// cursor stands on the first underscore.
void drawFieldFrame(int16_t width);

// Edits the text of `field`, a field of `fieldSize` bytes (at least
// maxLength + 1), starting from its bounded text (see screen/shown_text.h),
// shown from the console cursor in `columns` columns up to the row's end: a
// text too long for them shows its last part behind a "<", so that the
// cursor stands after its last character. The field changes only on
// Return, and only when the text was changed. Returns the edited length;
// `committed`, when given, tells whether Return ended the edit.
int16_t editFieldText(char* field, size_t fieldSize, int16_t maxLength, int16_t columns,
                      bool* committed = nullptr);

// editFieldText on a NUL-terminated `field` in the value column.
int16_t editText(char* field, int16_t maxLength);

// Takes up to maxLength digits, starting empty. The field changes only on
// Return. Returns the number of digits typed.
int16_t editNumber(char* field, int16_t maxLength);
