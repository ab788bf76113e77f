// The menu design screens: the menu list, the entry forms, the function
// list, the restriction and connected-menu screens.
#pragma once

#include <cstdint>

#include "screen/list_view.h"
#include "screen/selection_menu.h"
#include "store/config.h"

// The six entry forms, one per kind of function parameter; all share items
// 0 to 5 and differ in item 6. Each keeps its own cursor.
extern SelectionMenu EntryFormPlain;     // no parameter
extern SelectionMenu EntryFormMenu;      // 1: connected menus
extern SelectionMenu EntryFormBoard;     // 2: the board used
extern SelectionMenu EntryFormShowFile;  // 3: file to show
extern SelectionMenu EntryFormMailTo;    // 7: destination user ID
extern SelectionMenu EntryFormLogFile;   // 9: chat record file

// Choice of the user restriction level, items 1 to 6 by level.
extern SelectionMenu RestrictionMenu;
// The 16 connected-menu slots of a menu function.
extern SelectionMenu ConnectedMenusMenu;

// The 500 menu names; also the choice of a connected menu, with another
// title and line 1 while "接続メニュー設定" runs.
extern ListView MenuListView;
// The 48 function names; the unnamed ones cannot be chosen.
extern ListView FunctionListView;

// Fills the forms, menus and lists once at start; needs the menu table.
void prepareMenuDesignMenus();

// The menu list; runs until the operator leaves it with Escape.
void editMenus();

// The entry form of menu `index` (0-based); the form follows the function
// in force and changes with it at once. Returns on item 0 or Escape.
void editMenuEntry(int16_t index);

// editMenuEntry with the form's cursor on `item` (when the form has it):
// the opening of a search hit or a reference.
void editMenuEntryAt(int16_t index, int16_t item);

// Item 6 of the entry form: sets the parameter that `entry`'s function takes.
void editFunctionParameter(MenuEntry& entry);

// The screen "接続メニュー設定" over the 16 slots of `entry`. Restores the
// menu list's title and line 1 on every way out.
void editConnectedMenus(MenuEntry& entry);
