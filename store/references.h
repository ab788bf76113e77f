// The numbered references of the configuration: the fields of a menu that
// name another menu or a board by its number. check examines them, and
// setup's list operations renumber them when entries move; both take them
// from here, so that a field added to the list is known to both.
//
// Only a menu with a name holds references (the host and check look at no
// other), and a params slot at 0 names nothing. The return menu is a
// reference whatever it holds; a number outside the table names no entry.
// Jump codes are names, not numbers: they never appear here.
#pragma once

#include <cstdint>
#include <vector>

#include "store/config.h"

// Function codes whose parameters are references.
constexpr int16_t MenuFunctionCode = 1;   // params: connected menus
constexpr int16_t BoardFunctionCode = 2;  // params[0]: the board used

enum class ReferenceField : uint8_t {
    ConnectedMenu,  // params[slot] of a menu function
    ReturnMenu,     // returnMenu
    FunctionBoard,  // params[0] of a board function
};

// The table a field's number counts in.
enum class ReferenceTable : uint8_t { Menus, Boards };

struct MenuReference {
    ReferenceField field;
    int slot;    // the params slot (0 for the board); 0 for the return menu
    int target;  // the number the field holds
};

// Which table `field` numbers.
ReferenceTable tableOf(ReferenceField field);

// The highest number `field` can hold: a params slot is one byte (255), the
// return menu 16 bits.
int largestNumberOf(ReferenceField field);

// What `field` holds when the entry it named is gone: the return menu goes
// to menu 1, the host's first menu; a slot goes to 0, none.
int clearedNumberOf(ReferenceField field);

// The references that `menu` holds, connected menus by slot, then the board,
// then the return menu; none when it has no name.
std::vector<MenuReference> referencesOf(const MenuEntry& menu);

// The bytes of `menu` that hold `reference`: its params slot, or returnMenu.
const void* fieldOf(const MenuEntry& menu, const MenuReference& reference);

// Writes `number` into the field of `reference` in `menu`.
void setReference(MenuEntry& menu, const MenuReference& reference, int number);
