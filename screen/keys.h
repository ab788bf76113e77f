// Cursor moves and key reading of the 80 x 25 PC-98 text screen.
#pragma once

#include <cstdint>

#include "console/console.h"

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// "u" in a list or a settings screen that takes back changes: the widget
// returns UndoChosen, its cursor on the entry or item to take back.
constexpr int16_t UndoKey = 'u';
constexpr int16_t UndoChosen = -2;

// Moves the console cursor to 0-based column x and row y ("\x1b[y+1;x+1H").
void moveTo(int16_t x, int16_t y);

// The next key code, waiting for it as keyWaiting does (both faces sleep
// until a key comes): 0 when the wait ended without one (a break signal
// woke it, or a device that does not wait had none); of a two-code key
// (0 then c) only c; on a terminal also Home, End, PageUp, PageDown.
int16_t readKey();

// 1 when the byte at length - 1 of `text` is a lead byte whose trail byte
// lies beyond the first `length` bytes, else 0.
int16_t leadBytePending(const char* text, int16_t length);
