// Cursor moves and key reading of the 80 x 25 PC-98 text screen.
#pragma once

#include <cstdint>

#include "console/console.h"

// PC-98 key codes that the widgets act on.
constexpr int16_t KeyBackspace = 0x08;  // also the Left arrow
constexpr int16_t KeyTab = 0x09;
constexpr int16_t KeyDown = 0x0A;
constexpr int16_t KeyUp = 0x0B;
constexpr int16_t KeyRight = 0x0C;
constexpr int16_t KeyReturn = 0x0D;
constexpr int16_t KeyEscape = 0x1B;
// Keys of a terminal only, which no PC-98 key code stands for.
constexpr int16_t KeyHome = TerminalKeyHome;
constexpr int16_t KeyEnd = TerminalKeyEnd;
constexpr int16_t KeyPageUp = TerminalKeyPageUp;
constexpr int16_t KeyPageDown = TerminalKeyPageDown;

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// Moves the console cursor to 0-based column x and row y ("\x1b[y+1;x+1H").
void moveTo(int16_t x, int16_t y);

// The next key code without waiting: 0 when none is waiting; of a two-code
// key (0 then c) only c; on a terminal also Home, End, PageUp, PageDown.
int16_t readKey();

// 1 when the byte at length - 1 of `text` is a lead byte whose trail byte
// lies beyond the first `length` bytes, else 0.
int16_t leadBytePending(const char* text, int16_t length);
