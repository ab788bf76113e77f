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
// Left has a code of its own on a terminal (the PC-98 gives Backspace's),
// and so do Delete and the typed Ctrl-K, whose byte is the PC-98's Up.
constexpr int16_t KeyLeft = 0x104;
constexpr int16_t KeyDelete = 0x105;
constexpr int16_t KeyControlK = 0x106;
// A paste came (bracketed paste): its text is taken with takePastedText.
constexpr int16_t KeyPaste = 0x107;
// Ctrl-L, whose byte is the PC-98's Right: the terminal face draws its
// screen anew and delivers no key.
constexpr int16_t KeyRedraw = 0x108;

// Typed control keys of the line editor: the bytes a terminal sends for them.
constexpr int16_t KeyControlA = 0x01;
constexpr int16_t KeyControlD = 0x04;
constexpr int16_t KeyControlE = 0x05;
constexpr int16_t KeyControlU = 0x15;
constexpr int16_t KeyControlW = 0x17;
