#include "setup/menu_screens.h"

// The menu design screens are not built yet: the main menu item leads
// straight back to the main menu.
void prepareMenuDesignMenus() {}

void editMenus() {}
