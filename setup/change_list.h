// What this run changed: the values of the configuration in memory that
// differ, byte for byte, from what was loaded, one line each, named by
// entry and field with the old and the new value.
#pragma once

#include <string>
#include <vector>

#include "screen/selection_menu.h"

// The changed values, in file order, each as one CP932 line of at most
// `columns` columns: "メニュー12 メニュー名: 「」 → 「雑談」".
std::vector<std::string> listChanges(int columns);

// On a terminal's screen, the changes below the items of `menu` just drawn
// (the exit dialogue, the save question): as many as fit above row 25,
// then "…他 N 件". Nothing on the raw face, or when nothing changed.
void showChangeList(const SelectionMenu& menu);
