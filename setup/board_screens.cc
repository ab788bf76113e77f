#include "setup/board_screens.h"

// The board screens are not built yet: the main menu item leads straight
// back to the main menu.
ListView BoardListView;

void prepareBoardMenus() {}

void editBoards() {}
