#include "setup/host_screens.h"

// The host environment screens are not built yet: the main menu item leads
// straight back to the main menu.
SelectionMenu BoardPathMenu;

void prepareHostMenus() {}

void editHostEnvironment() {}
