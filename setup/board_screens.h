// The board settings screens: the board list and the board form.
#pragma once

#include "screen/list_view.h"
#include "screen/selection_menu.h"

// Also shown by the menu design to choose the board of a board function.
// Entry i shows the name of board i + 1.
extern ListView BoardListView;

// The board form: name, file name, path and the four permission flags.
extern SelectionMenu BoardMenu;

// Fills BoardMenu and BoardListView, once at start, after the board table
// has been obtained.
void prepareBoardMenus();

// The entry screen, item 3 of the main menu; runs until the operator leaves
// the board list.
void editBoards();

// The board form of board `index` (0-based), its cursor on `item`: the
// opening of a search hit.
void editBoardAt(int16_t index, int16_t item);

// Items of the board form that a search opens on.
constexpr int16_t BoardNameItem = 1;
constexpr int16_t BoardFileNameItem = 2;
