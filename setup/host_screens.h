// The host environment screens: paths, board paths, lines, modem commands,
// the extension board.
#pragma once

#include "screen/selection_menu.h"

// Also shown by the board form to choose a board's path.
extern SelectionMenu BoardPathMenu;

void prepareHostMenus();
void editHostEnvironment();
