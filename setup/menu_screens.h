// The menu design screens: the menu list, the entry forms, the function
// list, the restriction and connected-menu screens.
#pragma once

void prepareMenuDesignMenus();
void editMenus();
