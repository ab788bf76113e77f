// The board settings screens: the board list and the board form.
#pragma once

#include "screen/list_view.h"

// Also shown by the menu design to choose the board of a board function.
extern ListView BoardListView;

void prepareBoardMenus();
void editBoards();
