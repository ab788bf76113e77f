// MENU.TXT: the menu tree, a stream of items spread freely over lines.
#pragma once

#include <cstdint>

#include "store/config.h"

struct MemorySources;

extern const char* const MenuFileName;  // "MENU.TXT"

// Reads MENU.TXT of the current directory (or its text in `memory`) into
// the first `count` menus. 0 when the whole file was read; -1 after
// printing the first fault, with what earlier items stored kept.
int16_t readMenuText(MenuEntry* menus, int16_t count, MemorySources* memory = nullptr);
