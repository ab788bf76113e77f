// Which menus a caller can get to: the tree of connections from menu 1 and
// every menu with a jump code.
#pragma once

#include <vector>

#include "store/config_image.h"

// reached[n] for menu n (1 to 500; entry 0 unused): defined menus that the
// connections of function 1 lead to from menu 1, and defined menus with a
// jump code, with the menus their connections lead to.
std::vector<bool> reachableMenus(const ConfigurationRecords& records);

// The connected menus of menu n in slot order (store/references.h): its
// params when it is a named menu of function 1, else none. Empty slots left
// out.
std::vector<int> connectedMenus(const ConfigurationRecords& records, int n);
