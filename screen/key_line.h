// The key line: a short hint of the keys that work on the screen, which the
// terminal face shows on row 25 in the place of the PC-98 function-key line
// (the raw face shows nothing). Each widget sets its own hint when it draws
// or starts; a note on row 25 takes the line's place until the next full
// redraw.
#pragma once

#include <cstdint>

// Widest hint: the key line leaves the last column of row 25 free.
constexpr int KeyHintColumns = 79;

// Hints of the list view and the field editors (CP932).
extern const char* const ListKeyHint;
extern const char* const ListUndoKeyHint;  // a list where "u" takes an entry back
extern const char* const TextFieldKeyHint;
extern const char* const NumberFieldKeyHint;
// Hints of the line editors that the terminal's keys drive.
extern const char* const TextLineKeyHint;
extern const char* const NumberLineKeyHint;

// Sets the hint shown from the next key wait on: CP932 text of at most
// KeyHintColumns columns, "" for an empty key line.
void setKeyHint(const char* text);

// The hint set last.
const char* currentKeyHint();

// Sets the hint of a selection menu of `count` items, naming its labels,
// and "u" where it takes back a value.
void setMenuKeyHint(int16_t count, bool undo = false);
