// The marks of changed values in the screens' value columns: set before a
// menu is drawn, from a comparison with the configuration as loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/selection_menu.h"

// Marks value `item` of `menu` when the `size` bytes at `field` differ from
// what was loaded there.
void markField(SelectionMenu& menu, int16_t item, const void* field, size_t size);

// Marks value `item` when the bits `mask` of the 16-bit field at `field` do.
void markBits(SelectionMenu& menu, int16_t item, const void* field, uint16_t mask);
