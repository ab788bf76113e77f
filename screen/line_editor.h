// The field editor of the terminal face: a line editor as readline's users
// know it. The cursor moves by whole characters (a double-byte character is
// one), typing inserts at it, and the editing keys delete around it; the
// width limit is the field's, as with the PC-98 editor (a character that
// does not fit is refused whole). This part holds the text and the keys; the
// field editors draw it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/field_editor.h"

struct LineEdit {
    char text[EditorBufferSize];
    int16_t length = 0;
    int16_t cursor = 0;         // byte offset, at the start of a character
    int16_t maxLength = 0;      // bytes that may be held
    bool digitsOnly = false;    // the number editor: digits alone are typed
    bool replaceOnType = false; // the number editor's start: a digit typed first replaces the text
    int pendingLead = -1;       // a lead byte typed, waiting for its trail byte
};

// What a key did.
enum class LineKey {
    Edited,   // taken (or ignored)
    Refused,  // a character that does not fit, or is not taken here: the bell
    Commit,   // Return
    Cancel,   // Escape
};

// Starts an edit of `length` bytes of `text` (whole characters), the cursor
// after them. `digitsOnly` makes it the number editor, whose first digit
// replaces the text.
void startLineEdit(LineEdit& edit, const char* text, int16_t length, int16_t maxLength, bool digitsOnly);

// Takes one key: a byte of a character (both bytes of a double-byte one come
// one after the other), or Left, Right, Home, End, Backspace, Delete, Tab,
// Return, Escape, Ctrl-A, Ctrl-E, Ctrl-D, Ctrl-U, Ctrl-K, Ctrl-W.
LineKey takeLineKey(LineEdit& edit, int16_t key);

// Takes a pasted text (CP932) as typed, up to its first line end, without
// a bell: what does not fit is left out from the first character that does
// not, and so is what follows the line end, and any control byte but Tab.
// The bytes of characters left out (line ends not counted).
size_t takeLinePaste(LineEdit& edit, const std::string& text);

// The part of the text shown in `room` columns, and where the cursor stands
// in it. The whole text when it fits; else a window that holds the cursor's
// character, with "<" in front when the start is cut off and ">" behind
// when the end is. `from` is the window's start shown before, kept where it
// can be so that the text does not jump.
struct LineWindow {
    int16_t from = 0;         // first byte shown
    int16_t to = 0;           // after the last byte shown
    bool cutBefore = false;   // "<" in the first column
    bool cutAfter = false;    // ">" after the last byte shown
    int16_t cursorColumn = 0; // the cursor, in columns from the first
    int16_t width = 0;        // columns taken, marks included
};
LineWindow lineWindow(const LineEdit& edit, int16_t room, int16_t from);
