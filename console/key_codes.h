// The key codes that the console delivers: the PC-98 codes of the keys the
// programs act on, and the keys of a terminal's keyboard that the PC-98 has
// no code for.
#pragma once

#include <cstdint>

// PC-98 key codes: the byte the console gives for the key.
constexpr int16_t KeyBackspace = 0x08;  // also the Left arrow
constexpr int16_t KeyTab = 0x09;
constexpr int16_t KeyDown = 0x0A;
constexpr int16_t KeyUp = 0x0B;
constexpr int16_t KeyRight = 0x0C;
constexpr int16_t KeyReturn = 0x0D;
constexpr int16_t KeyEscape = 0x1B;

// Keys of a terminal only. They lie above every byte, so that no key input
// of the raw face can stand for them; only the terminal face delivers them,
// through readTerminalKey.
constexpr int16_t KeyHome = 0x100;
constexpr int16_t KeyEnd = 0x101;
constexpr int16_t KeyPageUp = 0x102;
constexpr int16_t KeyPageDown = 0x103;
// F1, the help key of a terminal; the raw face has "?" for it.
constexpr int16_t KeyHelp = 0x110;
